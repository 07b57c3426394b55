#include "game/core/ShopBackend.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace ShoppingScripts {

namespace {

engine::KeyValueStore* Store() { return engine::KeyValueStore::Current(); }

// One error for a whole run without a store, not one per frame.
engine::KeyValueStore* StoreForWrite(std::string_view key) {
  engine::KeyValueStore* store = Store();
  if (!store) {
    static bool reported = false;
    if (!reported) {
      engine::LogError("No save store is open; not saved: " + std::string(key));
      reported = true;
    }
  }
  return store;
}

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Numbers in their default text form, with surrounding blanks and a leading
// plus sign tolerated. Anything else, and a float that is not finite, fails.
std::optional<float> ParseFloat(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

const std::string* VolumeKey(Enum::VolumeMode mode) {
  switch (mode) {
    case Enum::VolumeMode::music: return &ShopBackend::MusicId;
    case Enum::VolumeMode::sound: return &ShopBackend::SoundID;
    case Enum::VolumeMode::effect: return &ShopBackend::Effectid;
  }
  return nullptr;
}

}  // namespace

void ShopBackend::SaveData(const std::string& ID, const std::string& Information,
                           Enum::DataType Mode) {
  switch (Mode) {
    case Enum::DataType::stringV:
      if (auto* store = StoreForWrite(ID)) store->SetString(ID, Information);
      return;
    case Enum::DataType::floatV:
      if (auto value = ParseFloat(Information)) {
        if (auto* store = StoreForWrite(ID)) store->SetFloat(ID, *value);
      } else {
        engine::LogError("Not a number, nothing saved under " + ID + ": \"" + Information + "\"");
      }
      return;
    case Enum::DataType::IntV:
      if (auto value = ParseInt(Information)) {
        if (auto* store = StoreForWrite(ID)) store->SetInt(ID, *value);
      } else {
        engine::LogError("Not a whole number, nothing saved under " + ID + ": \"" + Information +
                         "\"");
      }
      return;
  }
}

std::string ShopBackend::GetValueFromString(std::string_view ID) {
  auto* store = Store();
  return store ? store->GetString(ID, "") : std::string();
}

float ShopBackend::GetValueFromFloat(std::string_view ID) {
  auto* store = Store();
  return store ? store->GetFloat(ID, 0.0f) : 0.0f;
}

int ShopBackend::GetValueFromInt(std::string_view ID) {
  auto* store = Store();
  return store ? store->GetInt(ID, 0) : 0;
}

float ShopBackend::GetVolume(Enum::VolumeMode Mode) {
  const std::string* key = VolumeKey(Mode);
  return key ? GetValueFromFloat(*key) : 0.0f;
}

void ShopBackend::SetVolume(float Value, Enum::VolumeMode Mode) {
  const std::string* key = VolumeKey(Mode);
  if (!key) return;
  if (auto* store = StoreForWrite(*key)) store->SetFloat(*key, Value);
}

std::map<std::string, std::string>& ShopBackend::savedData() {
  static std::map<std::string, std::string> data;
  return data;
}

std::optional<std::string> ShopBackend::LoadData(const std::string& key) {
  auto& data = savedData();
  auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  return it->second;
}

int ShopBackend::ExtractNumberFromString(std::string_view input) {
  long long value = 0;
  bool previousWasDigit = false;
  for (char c : input) {
    if (c >= '0' && c <= '9') {
      value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
      previousWasDigit = true;
    } else if (previousWasDigit) {
      break;
    }
  }
  return static_cast<int>(value);
}

glm::vec3 ShopBackend::StringToVector3(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (c != '(' && c != ')') cleaned += c;
  }
  std::string_view rest = cleaned;
  std::string_view parts[3];
  int count = 0;
  for (;;) {
    size_t comma = rest.find(',');
    if (count < 3) parts[count] = rest.substr(0, comma);
    ++count;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (count == 3) {
    auto x = ParseFloat(parts[0]);
    auto y = ParseFloat(parts[1]);
    auto z = ParseFloat(parts[2]);
    if (x && y && z) return {*x, *y, *z};
  }
  engine::LogError("Invalid Vector3 string: " + cleaned);
  return glm::vec3(0);
}

std::string ShopBackend::FloatText(float value) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

std::string ShopBackend::FixedText(float value, int decimals) {
  char buffer[64];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

}  // namespace ShoppingScripts
