#pragma once
// Frame-time figures: the overlay's rolling view and the benchmark's totals.

#include <array>
#include <cstdint>

namespace aisle::app {

class FrameStats {
 public:
  // One frame: its CPU time in seconds and the draw calls it issued.
  void Add(double cpuSeconds, int drawCalls);
  void Reset() { *this = FrameStats(); }

  int frames() const { return frames_; }
  double meanMs() const { return frames_ ? totalSeconds_ * 1000.0 / frames_ : 0; }
  double worstMs() const { return worstSeconds_ * 1000.0; }
  double meanDrawCalls() const { return frames_ ? double(totalDrawCalls_) / frames_ : 0; }
  int maxDrawCalls() const { return maxDrawCalls_; }
  // Over the last kWindow frames, for the overlay.
  double recentMeanMs() const;
  double recentWorstMs() const;
  int lastDrawCalls() const { return lastDrawCalls_; }
  static constexpr int kWindow = 120;
  // Oldest first, in milliseconds; fewer than kWindow until that many frames ran.
  int recentCount() const { return frames_ < kWindow ? frames_ : kWindow; }
  float recentMs(int i) const;

 private:
  std::array<float, kWindow> recent_{};
  int next_ = 0;
  int frames_ = 0;
  double totalSeconds_ = 0;
  double worstSeconds_ = 0;
  int64_t totalDrawCalls_ = 0;
  int maxDrawCalls_ = 0;
  int lastDrawCalls_ = 0;
};

}  // namespace aisle::app
