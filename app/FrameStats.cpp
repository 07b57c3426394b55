/*
 * Keeps running totals since the last reset together with a ring of the latest frame times, so the
 * recent figures walk at most kWindow entries however long the program has run.
 */
#include "app/FrameStats.h"

#include <algorithm>

namespace aisle::app {

void FrameStats::Add(double cpuSeconds, int drawCalls) {
  recent_[static_cast<size_t>(next_)] = static_cast<float>(cpuSeconds * 1000.0);
  next_ = (next_ + 1) % kWindow;
  ++frames_;
  totalSeconds_ += cpuSeconds;
  worstSeconds_ = std::max(worstSeconds_, cpuSeconds);
  totalDrawCalls_ += drawCalls;
  maxDrawCalls_ = std::max(maxDrawCalls_, drawCalls);
  lastDrawCalls_ = drawCalls;
}

float FrameStats::recentMs(int i) const {
  int count = recentCount();
  // Once the ring is full, the next slot to overwrite holds the oldest frame: after 121 frames
  // next_ is 1, so i = 0 reads slot 1.
  int start = frames_ < kWindow ? 0 : next_;
  return recent_[static_cast<size_t>((start + i) % kWindow)] * (i < count ? 1.0f : 0.0f);
}

double FrameStats::recentMeanMs() const {
  int count = recentCount();
  if (!count) return 0;
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += recentMs(i);
  return sum / count;
}

double FrameStats::recentWorstMs() const {
  float worst = 0;
  for (int i = 0; i < recentCount(); ++i) worst = std::max(worst, recentMs(i));
  return worst;
}

}  // namespace aisle::app
