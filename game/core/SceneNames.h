#pragma once
// The names of scenes, objects and template parts that more than one place
// relies on: the builders in content/ create objects under these names, and
// the attach steps and the game's components find them by the same
// constants, so a typo cannot split the two. A name typed only by its
// builder stays there. The names follow the game's design, misspellings
// included; do not tidy them.
//
// To add an object: put its name in the group of its area (or start a group
// for a new area), build it with the constant, find it with the constant,
// and add it to the content check (tests/content/ContentCheck.cpp), which
// keeps the literal so a changed constant shows there.

namespace ShoppingScripts::SceneNames {

// ---- scenes, in build order ----
inline constexpr const char* kFirstScene = "ShopLoad";
inline constexpr const char* kLoadingScene = "LoadingScreen";
inline constexpr const char* kStoreScene = "MainShopScene";

// ---- the first scene and the loading screen ----
// The scene-flow holders are named after their scenes.
inline constexpr const char* kShopLoad = kFirstScene;
inline constexpr const char* kLoadingScreen = kLoadingScene;
inline constexpr const char* kLoadingText = "loadingText";
inline constexpr const char* kLoadingBar = "loadingBar";
inline constexpr const char* kLoadingCanvasGroup = "loadingCanvasGroup";
inline constexpr const char* kStartButton = "startButton";

// ---- the store's start and its scene-wide holders ----
inline constexpr const char* kManager = "Manager";  // the hub
inline constexpr const char* kGameStarter = "GameStarter";
inline constexpr const char* kCutscene = "Cutscene";
inline constexpr const char* kOpenDoorCutscene = "OpenDoorCutscene";
// Below each cutscene: its overlay and, in the opening, the speed button.
inline constexpr const char* kCutsceneUI = "CutsceneUI";
inline constexpr const char* kSpeedButton = "SpeedButton";
inline constexpr const char* kShoppingNPC = "ShoppingNPC";
inline constexpr const char* kAdsCallerManager = "AdsCallerManager";
inline constexpr const char* kRewardEffectManager = "RewardEffectManager";
inline constexpr const char* kMeshOutlines = "MeshOutlines";
inline constexpr const char* kOrderedTutorialSequence = "OrderedTutorialSequence";
inline constexpr const char* kInternetCheck = "InternetCheck";
inline constexpr const char* kEnvNavmesh = "EnvNavmesh";
inline constexpr const char* kShoppingAI = "ShoppingAI";
inline constexpr const char* kCoolHaloSequencer = "CoolHaloSequencer";
// Named in store.json, which the loader checks for these spellings.
inline constexpr const char* kDumpset = "Dumpset";
inline constexpr const char* kEmployeeCashier = "EmployeeCashier";
inline constexpr const char* kNavMeshBaker = "NavMeshBaker";

// ---- the player ----
// Named in store.json too, checked by the loader; also the player's tag.
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kPlayerCamera = "PlayerCamera";
inline constexpr const char* kHolderBox = "HolderBox";
inline constexpr const char* kEraser = "Eraser";

// ---- the HUD: texts and images the hub keeps current ----
inline constexpr const char* kNameStore = "NameStore";
inline constexpr const char* kCashValue = "CashValue";
inline constexpr const char* kStoreLevel = "StoreLevel";
inline constexpr const char* kLevelValueFill = "LevelValueFill";
inline constexpr const char* kNotificationPref = "NotificationPref";
inline constexpr const char* kAimOutline = "AimOutline";
// The restocking notices: nothing left in the box, no room on the row; and
// the payment's wrong amount.
inline constexpr const char* kEmptyBoxUi = "EmptyBoxUi";
inline constexpr const char* kShelfFullUi = "ShelfFullUi";
inline constexpr const char* kWrongValueObject = "WrongValueObject";
// The first-run tutorial's pointing hand and the one-time prompt panel.
inline constexpr const char* kPointingHand = "pointingHand";
inline constexpr const char* kTutorialUI = "tutorialUI";

// ---- the HUD: panels ----
inline constexpr const char* kPanelLoginName = "PanelLoginName";
inline constexpr const char* kPanelComputer = "PanelComputer";
inline constexpr const char* kPanelSettings = "PanelSettings";
inline constexpr const char* kPanelGhost = "PanelGhost";
inline constexpr const char* kPanelColorize = "PanelColorize";
inline constexpr const char* kPanelPrices = "PanelPrices";
inline constexpr const char* kPanelController = "PanelController";
inline constexpr const char* kPanelJoystick = "PanelJoystick";
// The store-name panel's confirm button (the game's spelling).
inline constexpr const char* kBtnVerifie = "BtnVerifie";

// ---- the HUD: buttons the hub's linker binds ----
inline constexpr const char* kBtnInteract = "BtnInteract";
inline constexpr const char* kTurnOff = "TurnOff";
inline constexpr const char* kShop = "Shop";
inline constexpr const char* kCustomization = "Customization";
inline constexpr const char* kLeaveCash = "LeaveCash";
inline constexpr const char* kSettingBtn = "SettingBtn";
inline constexpr const char* kActiveEraser = "ActiveEraser";
inline constexpr const char* kEmptyHand = "EmptyHand";
inline constexpr const char* kSoundBtn = "SoundBtn";
inline constexpr const char* kPickUp = "PickUp";
inline constexpr const char* kDataPrompt = "DataPrompt";
inline constexpr const char* kDropBtn = "DropBtn";
inline constexpr const char* kUnpackItem = "UnpackItem";
inline constexpr const char* kRotateLeft = "RotateLeft";
inline constexpr const char* kRotateRight = "RotateRight";
inline constexpr const char* kPlaceBtn = "PlaceBtn";
inline constexpr const char* kMoveBtn = "MoveBtn";
inline constexpr const char* kFillShelfBtn = "FillShelfBtn";
inline constexpr const char* kChangePriceBtn = "ChangePriceBtn";

// ---- the HUD: the prices panel (on kPanelPrices) ----
inline constexpr const char* kPriceItemName = "PriceItemName";
inline constexpr const char* kPriceItemIcon = "PriceItemIcon";
inline constexpr const char* kPriceCost = "PriceCost";
inline constexpr const char* kPriceNow = "PriceNow";
inline constexpr const char* kPriceRange = "PriceRange";
inline constexpr const char* kPriceMessage = "PriceMessage";
inline constexpr const char* kPriceField = "PriceField";
inline constexpr const char* kPriceMinusLarge = "PriceMinus100";
inline constexpr const char* kPriceMinusSmall = "PriceMinus10";
inline constexpr const char* kPricePlusSmall = "PricePlus10";
inline constexpr const char* kPricePlusLarge = "PricePlus100";
inline constexpr const char* kPriceConfirm = "PriceConfirm";
inline constexpr const char* kPriceCancel = "PriceCancel";

// ---- the HUD: the ordering computer (on kPanelComputer) ----
inline constexpr const char* kPanelShop = "PanelShop";
inline constexpr const char* kPanelCustomize = "PanelCustomize";
inline constexpr const char* kPanelBasket = "PanelBasket";
inline constexpr const char* kClearBasket = "ClearBasket";
inline constexpr const char* kOrderBtn = "OrderBtn";
inline constexpr const char* kBasketSall = "BasketSall";  // the basket line template
inline constexpr const char* kLevelLock = "LevelLock";    // the lock overlay template
inline constexpr const char* kRewardHelper = "RewardHelper";
inline constexpr const char* kPriceCash = "PriceCash";
inline constexpr const char* kTotalItems = "TotalItems";
inline constexpr const char* kTotalPrice = "TotalPrice";
// A category's holder, scroll view and list are named after its button
// (catalog.json) followed by these.
inline constexpr const char* kCategoryHolder = "Holder";
inline constexpr const char* kCategoryView = "View";
inline constexpr const char* kCategoryContent = "Content";
// The parts of a catalog row; "Adding" holds "-", "+", the basket button
// (its third child) and the quantity field.
inline constexpr const char* kItemName = "ItemName";
inline constexpr const char* kItemDescription = "ItemDescription";
inline constexpr const char* kItemPrice = "Price";
inline constexpr const char* kItemImage = "ItemImage";
inline constexpr const char* kAdding = "Adding";
inline constexpr const char* kMinus = "-";
inline constexpr const char* kPlus = "+";

// ---- the HUD: sliders bound to stored settings ----
inline constexpr const char* kSliderResolution = "SliderResolution";
inline constexpr const char* kSliderCashierLook = "SliderCashierLook";
inline constexpr const char* kSliderLookX = "SliderLookX";
inline constexpr const char* kSliderLookY = "SliderLookY";
inline constexpr const char* kSoundSlider = "SoundSlider";
inline constexpr const char* kValueR = "ValueR";  // the store colour's channels
inline constexpr const char* kValueG = "ValueG";
inline constexpr const char* kValueB = "ValueB";

// ---- the building ----
// The room expansions' blockers; their names come from store.json, which
// the loader checks for these two.
inline constexpr const char* kBoxOne = "BoxOne";
inline constexpr const char* kBoxTwo = "BoxTwo";
// Doors are found by this start of their name (any case) on the interact layer.
inline constexpr const char* kDoorPrefix = "door";
// The front door's first child: it marks the store's entrance.
inline constexpr const char* kCloseStatus = "CloseStatus";
// A door of this name opens the other way.
inline constexpr const char* kDoorOpener = "DoorOpener";
// Objects under these starts of their name are painted in the store colour.
inline constexpr const char* kStoreColorPrefix = "StoreColor_";

// The ordering computer's name starts so (store.json names it; the loader checks).
inline constexpr const char* kInteractComputer = "InteractComputer";

// ---- deliveries (points numbered from 0) and the trash ----
inline constexpr const char* kSmallBoxPoint = "SmallBoxPoint";
inline constexpr const char* kBigBoxPoint = "BigBoxPoint";
inline constexpr const char* kInsideRoomPoint = "InsideRoomPoint";
inline constexpr const char* kTriggerTrash = "TriggerTrash";
inline constexpr const char* kBoxDestroyer = "BoxDestroyer";

// ---- the checkout (slots numbered from 0) ----
inline constexpr const char* kCheckout = "Checkout";
inline constexpr const char* kCashRegister = "CashRegister";
inline constexpr const char* kFlyOut = "FlyOut";
inline constexpr const char* kFacePosition = "FacePosition";
inline constexpr const char* kCounterSlot = "CounterSlot";
inline constexpr const char* kEndSlot = "EndSlot";
inline constexpr const char* kScanner = "Scanner";
inline constexpr const char* kScanTrigger = "ScanTrigger";
inline constexpr const char* kCashierTrigger = "CashierTrigger";
inline constexpr const char* kCameraReference = "CameraReference";
inline constexpr const char* kPayingZone = "PayingZone";
inline constexpr const char* kTargetOutCash = "TargetOutCash";
inline constexpr const char* kLookPointCash = "LookPointCash";
// The receipt display: its row list (first child the hidden row) and total.
inline constexpr const char* kCounterDisplay = "CounterDisplay";
inline constexpr const char* kContainerItems = "ContainerItems";
inline constexpr const char* kPriceTotal = "PriceTotal";
// The card terminal; the payment code walks its children by position.
inline constexpr const char* kBankInput = "BankInput";
// The employee's counter beside the door.
inline constexpr const char* kSideCashier = "SideCashier";
inline constexpr const char* kEmployeeSlot = "EmployeeSlot";
inline constexpr const char* kArrivePoint = "ArrivePoint";
// The glows over the checkout, "Halo0", "Halo1", ... under kCoolHaloSequencer.
inline constexpr const char* kHalo = "Halo";

// ---- the street (points numbered from 0) ----
inline constexpr const char* kStreet = "Street";
inline constexpr const char* kPointSpawn = "PointSpawn";
inline constexpr const char* kTargetWayPoint = "TargetWayPoint";
inline constexpr const char* kLookAtIdle = "LookAtIdle";
inline constexpr const char* kBasketPick = "Basket Pick";
// "CarRoute0", ... each holding its "Waypoint0", ...
inline constexpr const char* kCarRoute = "CarRoute";
inline constexpr const char* kWaypoint = "Waypoint";

// ---- sounds ----
inline constexpr const char* kWinSound = "WinsoundNextLevel";
inline constexpr const char* kScanSound = "etfx_explosion_scan";
inline constexpr const char* kLaserTrashSound = "etfx_explosion_laserTrash";
inline constexpr const char* kBoxImpactSound = "StoneImpactFround";
inline constexpr const char* kOpenDoorSound = "openDoorSound";
inline constexpr const char* kDoorCloseSound = "doorCloseSound";
inline constexpr const char* kMetalBellSound = "Crafting Metallic item 5";
inline constexpr const char* kRandomAudioPlayer = "RandomAudioPlayer";
// The hub's first child: the store's music.
inline constexpr const char* kBG = "BG";
inline constexpr const char* kAudioManager = "AudioManager";
inline constexpr const char* kClickSound = "ClickSound";
inline constexpr const char* kSoundCash = "SoundCash";
inline constexpr const char* kSoundEarn = "SoundEarn";
inline constexpr const char* kSoundItemPut = "SoundItemPut";
inline constexpr const char* kSoundBigBox = "SoundBigBox";

// ---- templates and their parts ----
inline constexpr const char* kSmallBoxTemplate = "Interactive Box";
inline constexpr const char* kBigBoxTemplate = "BigBox";
inline constexpr const char* kDropMarkerTemplate = "DropMarker";
inline constexpr const char* kLandingEffectTemplate = "LandingEffect";
inline constexpr const char* kCarTemplate = "Car";
// A box's slots, "Slot0", "Slot1", ...
inline constexpr const char* kSlot = "Slot";
// The big box's canvas, whose first child shows the icon.
inline constexpr const char* kBoxCanvas = "Canvas";
// A shelf unit's rows, "Row0", "Row1", ...; each holds its slots, its
// "PriceBG" strip (a direct child), its "PriceTag" labels and its "Toggle"
// highlight. A unit's slots are numbered across all its rows ("Slot0" to
// "Slot19" on four rows of five): a slot's record key holds only its name
// and its place in its row, so two rows must never share a slot name.
inline constexpr const char* kRow = "Row";
inline constexpr const char* kPriceBG = "PriceBG";
inline constexpr const char* kPriceTag = "PriceTag";
inline constexpr const char* kRowToggle = "Toggle";
// Where a customer stands to take goods from a unit.
inline constexpr const char* kPointTarget = "PointTarget";
// A customer's props, hidden under its copy until used.
inline constexpr const char* kShoppingBasket = "Shopping Basket";
inline constexpr const char* kPaperBag = "Paper bag";
inline constexpr const char* kBankcard = "Bankcard";
inline constexpr const char* kCashHandy = "CashHandy";

}  // namespace ShoppingScripts::SceneNames
