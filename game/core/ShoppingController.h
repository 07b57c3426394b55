#pragma once
// The store hub: one per store scene. It holds the HUD, the anchor points and
// the box templates that other components reach through it, runs the
// store's start-up, keeps the cash and level display current, keeps the
// records of placed objects, and shows notifications and deliveries.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/StoreWatch.h"

class ShoppingUI;
class ShoppingData;
class ShoppingButtonsLinker;
class ShoppingTransforms;
class DeliveryBoxMods;
class PlayerCharacter;
class ShopCustomiseColor;
class ComputerController;
class ManagerSpawning;
class ShopBox;

class ShoppingController : public engine::Behaviour<ShoppingController> {
 public:
  // The integer key under which the last record instance handed out is kept.
  static inline const std::string InstanceCounterKey = "PlacedObjectInstance";
  // Shown once when the save stops taking what is played, and once when it
  // takes it again.
  static inline const std::string SavingFailsNotice = "CANNOT SAVE! PROGRESS WILL BE LOST";
  static inline const std::string SavingWorksNotice = "SAVING WORKS AGAIN";

  engine::Ref<ShoppingUI> UIController;
  engine::Ref<ShoppingData> DATAController;
  engine::Ref<ShoppingButtonsLinker> LinkerController;
  engine::Ref<ShoppingTransforms> TransformController;
  engine::Ref<DeliveryBoxMods> ModsController;
  engine::Ref<PlayerCharacter> PlayerController;
  engine::Ref<ShopCustomiseColor> ColorManagement;
  engine::Ref<::ComputerController> ComputerController;

  engine::Ref<engine::Text> NameStore;
  engine::Ref<engine::Text> CashValue;
  engine::Ref<engine::Text> StoreLevel;
  engine::Ref<engine::Image> LevelValueFill;  // progress towards the next level
  engine::Ref<engine::GameObject> NotificationPref;
  engine::Ref<engine::GameObject> BoxOne;  // blockers of the room expansions
  engine::Ref<engine::GameObject> BoxTwo;
  std::vector<engine::Ref<engine::GameObject>> OutlineCOMPO;
  glm::vec4 NormalColor{1, 1, 1, 1};  // furniture ghost that may be put down
  glm::vec4 WrongColor{1, 0, 0, 1};   // and one that may not

  bool BlockTutorial = false;
  bool IsStartGame = false;  // the store was started before this run
  bool IsEmptyShop = true;   // no goods on any rack
  int TotalItems = 0;        // goods lying on racks
  float UpdatedItems = 200;  // units sold per level
  bool soundIsOn = true;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // ---- start-up ----
  void Init();
  void UpdateBoxsRoom();
  void LoadAllData();
  void InitColor();

  // ---- cash, level and HUD ----
  void LevelInformations();
  // Adds to the progress towards the next level and runs the level step, so
  // a level is gained while playing; checkouts add 1 / UpdatedItems a unit.
  void AddLevelProgress(float Progress);
  void SetOutline(bool Status);
  // Offers the pick-up of `BOX` with its name and icon (Status true and the
  // eraser off), or hides both (game/core/ShoppingInventory.cpp).
  void ActivateInventory(ShopBox* BOX, bool Status);
  void enableDisableSound();
  void SetMusicMode();
  void SetNameChange();
  // Shows the store-name panel with its LoginPanel.
  void ShowNamePanel();
  void SAVEALL();

  // ---- records of placed objects ----
  void AddDataObject(const std::string& ID);
  void SaveDataObject(const engine::GameObject* ModelObject, const std::string& NameIcon,
                      const std::string& ItemTitle, int TotalItems, const std::string& IDInstance,
                      const glm::vec3& NewPos, const glm::vec3& NewRot, bool STMode);
  void UpdateDataObject(const std::string& ID, int Removed, ShopBox* Box);
  void RemoveObject(const std::string& ID);
  // The stored line of the object whose line is `ID` (same instance, or the
  // same first five fields for lines without one); "" when none.
  std::string FindDataObject(const std::string& ID) const;
  // Puts `ID` in place of the object's old line `OldID`, so an object that
  // gets an instance later keeps one line; appends like AddDataObject when
  // the old line is gone.
  void ReplaceDataObject(const std::string& OldID, const std::string& ID);
  // A record instance no stored line and no earlier call has used; the
  // object keeps it as the eighth field of its line.
  std::string NewInstanceID();

  // ---- notifications and deliveries ----
  // Shows each text in turn; with order lines, creates their deliveries
  // before returning.
  void SpawnNotification(const std::vector<std::string>& Information,
                         const std::vector<engine::Ref<ManagerSpawning>>* Items = nullptr);
  // The same for order lines held as values (the computer's basket).
  void SpawnNotification(const std::vector<std::string>& Information,
                         const std::vector<ManagerSpawning>& Items);
  // Why the order line at `index` cannot be delivered in full (no spawn
  // point of its kind, no box template, too few box slots, no model); empty
  // when it can. The computer asks before it takes any cash.
  std::string DeliveryProblem(const ManagerSpawning& line, int index) const;
  // The units a small delivery box holds, one a slot; 0 without a template.
  int SmallBoxSlots() const;

 private:
  engine::Sequence LoadingSpawn(std::vector<std::string> Information);
  void ShowNotification(const std::string& text);
  void SpawnLine(const ManagerSpawning& line, int index);
  void ShowCash();
  void WatchSaving();

  // The cash as the HUD writes it, formatted again only when the store changed.
  ShoppingScripts::StoreWatch cashStored_;
  std::string cashText_;
  bool cashFormatted_ = false;
  bool savingFailsShown_ = false;  // the last saving notice was the failure
};
