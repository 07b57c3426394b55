#pragma once
// A placed furniture piece. It keeps its own record line up to date, carves
// the walkable mesh so customers walk around it, and is moved by the player
// through a ghost: a copy of its ghost model that follows the aim, turns in
// steps of 90 degrees and is tinted by whether it may be put down there.
// A shelf unit (it also carries a ShoppingShelf) reloads its racks when it
// first records itself and saves them under its new line when put down.

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/core/EulerCache.h"

class ShoppingController;

class ShelfReference : public engine::Behaviour<ShelfReference> {
 public:
  // The ghost stands at this height whatever the height of the aimed point.
  static constexpr float GhostHeight = 0.2420732f;
  // Words that block placement, looked for in the lower-case object name.
  static constexpr std::string_view BlockingNames[] = {"door", "wall", "road", "triggertrash",
                                                       "boxdestroyer"};

  engine::Ref<ShoppingController> _Controller;
  engine::Ref<engine::GameObject> Interactable;  // the ghost model
  engine::Ref<engine::Transform> MovingGhost;    // the ghost while moving; none otherwise
  glm::vec3 RotationTo{0};                       // the ghost's Euler angles
  glm::vec3 Velocity{0};
  bool IsTranscripted = true;  // the ghost stands where the piece may go
  std::vector<engine::Ref<engine::MeshRenderer>> Renders;  // the ghost's renderers
  glm::vec3 PositionMe{0};                                 // pose at the last record save
  glm::vec3 RotationMe{0};
  // The piece's record line; its racks' slot keys start with it.
  std::string IDIInformation;
  std::string ItemName;
  engine::Sprite IconItem;   // its name is field 3 of the record
  float TimeToCheck = 0.2f;  // seconds before the first record
  bool IsAdded = false;
  int CountItems = 0;
  int IsUsed = 0;
  // This piece's own record instance (the eighth record field).
  std::string IDInstance;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Every frame while the player moves the piece: the first call makes the
  // ghost, later ones move it to the aimed point and test the place.
  void SetPositionGhost(const glm::vec3& POS, bool Action = false);
  // Puts the piece where the ghost stands and saves it with its racks.
  void DropIt();
  // Rebuilds and saves the piece's record.
  void savedata();
  // Its first record now rather than 0.2 s on, in the frame it appears (a
  // delivery, an unpacked box), so no save holds the payment or the box's
  // removal without the piece.
  void RecordNow() {
    if (!IsAdded && !IconItem.empty()) Record();
  }

  // The record line of the piece as it stands now.
  std::string BuildLine() const;
  // True when the ghost, standing where it is, overlaps nothing that blocks.
  bool GhostPlaceFree() const;
  static bool IsBlockingName(std::string_view objectName);

 private:
  ShoppingScripts::EulerCache euler_;
  // The pose LateUpdate compares every frame, read again only when the
  // transform's count moved (equal counts mean the same pose). A copy
  // stands on a transform of its own, so it reads afresh.
  struct SeenPose {
    SeenPose() = default;
    SeenPose(const SeenPose&) {}
    SeenPose& operator=(const SeenPose&) {
      known = false;
      return *this;
    }
    bool known = false;
    std::uint32_t version = 0;
    glm::vec3 position{0};
    glm::vec3 rotation{0};
  };
  SeenPose seen_;

  void EnsureInstance();
  void Record();
  void FollowStoredLine();
  void Tint(const glm::vec4& colour);
  void SetPlaceButton(bool interactable);
  void SaveRacks();
  void LoadRacks();
};
