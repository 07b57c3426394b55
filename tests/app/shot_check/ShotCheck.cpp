// Checks that a screenshot of the game is a real picture: the expected size,
// many distinct colours (not a blank or a single clear colour), and, compared
// with a shot of the same frame without the HUD, a HUD that covers part of it;
// or, with --like, the same picture as another shot (within 1% of the pixels).
//
// usage: aisle_shot_check SHOT.png WIDTH HEIGHT [NO_HUD.png | --like SAME.png]

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

struct Picture {
  int width = 0, height = 0;
  unsigned char* pixels = nullptr;
  ~Picture() { stbi_image_free(pixels); }
  bool Load(const char* path) {
    int channels = 0;
    pixels = stbi_load(path, &width, &height, &channels, 3);
    return pixels != nullptr;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: aisle_shot_check SHOT.png WIDTH HEIGHT [NO_HUD.png | --like SAME.png]\n");
    return 2;
  }
  Picture shot;
  if (!shot.Load(argv[1])) {
    std::fprintf(stderr, "FAIL: %s is not a readable PNG\n", argv[1]);
    return 1;
  }
  int wantW = std::atoi(argv[2]), wantH = std::atoi(argv[3]);
  if (shot.width != wantW || shot.height != wantH) {
    std::fprintf(stderr, "FAIL: %s is %dx%d, expected %dx%d\n", argv[1], shot.width, shot.height,
                 wantW, wantH);
    return 1;
  }
  std::set<unsigned> colors;
  const size_t count = static_cast<size_t>(shot.width) * shot.height;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = shot.pixels + i * 3;
    // Quantised, so that dithering or gradients alone do not make a picture.
    colors.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
  }
  std::printf("%s: %dx%d, %zu distinct colours\n", argv[1], shot.width, shot.height, colors.size());
  if (colors.size() < 200) {
    std::fprintf(stderr, "FAIL: only %zu distinct colours: not a rendered scene\n", colors.size());
    return 1;
  }
  const bool like = argc >= 6 && std::strcmp(argv[4], "--like") == 0;
  if (argc >= 5) {
    const char* other = like ? argv[5] : argv[4];
    Picture bare;
    if (!bare.Load(other) || bare.width != shot.width || bare.height != shot.height) {
      std::fprintf(stderr, "FAIL: %s is missing or of another size\n", other);
      return 1;
    }
    size_t differing = 0;
    for (size_t i = 0; i < count * 3; i += 3) {
      int d = std::abs(shot.pixels[i] - bare.pixels[i]) +
              std::abs(shot.pixels[i + 1] - bare.pixels[i + 1]) +
              std::abs(shot.pixels[i + 2] - bare.pixels[i + 2]);
      if (d > 24) ++differing;
    }
    double share = double(differing) / double(count);
    if (like) {
      std::printf("%.2f%% of the pixels differ from %s\n", share * 100, other);
      if (share > 0.01) {
        std::fprintf(stderr, "FAIL: %s is not the same picture as %s\n", argv[1], other);
        return 1;
      }
      std::printf("1 passed, 0 failed\n");
      return 0;
    }
    std::printf("HUD covers %.1f%% of the picture\n", share * 100);
    if (share < 0.01) {
      std::fprintf(stderr, "FAIL: the HUD is missing (only %.2f%% of pixels differ)\n",
                   share * 100);
      return 1;
    }
  }
  std::printf("1 passed, 0 failed\n");
  return 0;
}
