#pragma once
// A delivery box lying in the store. A small one ("Interactive Box", layer 6)
// holds units of one good: the player picks it up, carries it, puts it down
// where the drop marker shows and throws it into the trash when it is empty.
// A big one ("BigBox", layer 12) holds one furniture piece that the player
// unpacks where the box stands. Either keeps its own record line in
// "GamePlayContainers" up to date while it lies in the store.

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "game/core/EulerCache.h"

namespace engine {
class Animation;
class Collider;
class MeshRenderer;
}  // namespace engine
class ShoppingController;
class Dumpset;

class ShopBox final : public engine::Behaviour<ShopBox> {
 public:
  static constexpr float kDropHeight = 0.3718468f;  // the marker's height on the floor
  static constexpr float kPutDownSeconds = 1.0f;
  static constexpr int kOutlineLayer = 21;

  engine::Ref<ShoppingController> _Controller;
  engine::Ref<Dumpset> _Dumpset;
  // Where the units of a small box sit, one slot per unit.
  std::vector<engine::Ref<engine::Transform>> Slots;
  engine::Ref<engine::Transform> InteractedOBJ;     // the drop marker, made on first use
  engine::Ref<engine::Transform> GhostOBJ;          // big-box carrying only, which nothing enters
  engine::Ref<engine::GameObject> InterractiveBox;  // template of the drop marker
  engine::Ref<engine::GameObject> RenderObject;     // big-box carrying only
  engine::Ref<engine::GameObject> ExplosionEffect;  // shown where a put-down box lands
  // The content in order: the units of a small box, or the furniture model
  // of a big one.
  std::vector<engine::Ref<engine::Transform>> Items;
  bool BoxInUse = false;  // carried
  bool BoxBigInislized = false;
  bool PlaceOBJECT = false;  // the big box has been unpacked
  bool IsTranscripted = true;
  // True until the box first touches the destroyer zone; re-armed when the
  // box is carried off or leaves the zone before it is cleared.
  bool IsDestroyed = true;
  bool IsAdded = false;  // its record line is in the container
  std::string ItemName;
  engine::Sprite IconItem;  // its name identifies the goods in the record
  std::vector<engine::Ref<engine::MeshRenderer>> Renders;
  engine::Ref<engine::Animation> _Anim;  // plays "Open" and "Close"
  glm::vec3 OriginalScale{1};
  glm::vec3 PosAfterMoveTo{15, 0, 8};  // where the box will be put down
  glm::vec3 VelocityInteract{0};       // smoothing velocity of the drop marker
  glm::vec3 RotationAxis{0};
  glm::vec3 PosToMoveInsideBig{0};
  glm::vec3 PositionMe{0};  // pose last written to the record
  glm::vec3 RotationMe{0};
  // The box's record line as it stands now. Empty until the box has a line
  // of its own (its first record, or the line it was restored from), so no
  // update or removal can reach another box's line first.
  std::string IDInformation;
  int CountItems = 0;
  int IsUsed = 0;
  float TimeToCheck = 0.2f;  // seconds before the first record
  float PriceItem = 0;
  // The local scale an unpacked piece takes.
  glm::vec3 UnpackScale{1.4f, 1.38f, 1.35f};
  // This box's own record instance (the eighth record field); empty until
  // the box first records itself, or for a box restored from an old line.
  std::string IDInstance;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;
  void OnDestroy() override;

  // Pick up (`mode` true, into `Holder`) or put down (`mode` false).
  void IsOnUses(bool mode, engine::Transform* Holder = nullptr);
  // One frame of the drop marker towards `Location` at the given height.
  void SetPosLocated(const glm::vec3& Location, float FixedPositionY);
  void SetHide();
  // Unpacks a big box: its furniture stands at `moveTo`, the box goes.
  void SpawnBigObject(const glm::vec3& moveTo);
  // The outline layer on every descendant (not the box itself), or layer 0.
  void ActivateBigOutline(bool Status);
  void SetOutline(bool Status) { ActivateBigOutline(Status); }
  // Removes the box for good (the trash).
  void CleanObject();
  // The big-box carrying mode: nothing enters it.
  void StartHoldBoxBig() {}
  void DisactivateChild() {}

  // True while the one-second put-down runs.
  bool IsPuttingDown() const { return static_cast<bool>(putDown_); }
  // Its first record now rather than 0.2 s on: a delivery is saved in the
  // frame it is paid for, never the debit alone.
  void RecordNow() {
    if (!IsAdded) Record();
  }

 private:
  ShoppingScripts::EulerCache euler_;

  engine::Sequence LoadingAction();
  engine::Sequence ClearTime();
  void Record();
  void RebuildLine();
  bool Carried() const;  // in the hands, also during its put-down

  engine::SequenceId putDown_;
  bool inDestroyer_ = false;  // inside the "BoxDestroyer" volume
};
