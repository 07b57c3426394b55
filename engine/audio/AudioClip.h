#pragma once
// A sound as a named resource. The model knows only its name and length; the
// front end makes the samples (it synthesises them from the name).

#include <memory>
#include <string>

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0;   // seconds
  bool loop = false;  // a hint for sources that play it (music)
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
