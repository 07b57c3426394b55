/*
 * Sends one line at each of three levels through the engine log, then checks that an in-memory
 * capture and a file on disk both received them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

TEST(Log, LinesReachCaptureAndFileAtTheirLevels) {
  auto path = std::filesystem::temp_directory_path() / "aisle-log-test.log";
  // A file left by an earlier run could satisfy the searches below, so it is removed first.
  std::filesystem::remove(path);
  ASSERT_TRUE(engine::OpenLogFile(path.string()));
  engine::LogCapture log;
  engine::Log("Wrong value!");
  engine::LogWarning("careful");
  engine::LogError("Invalid Vector3 string: (1,2)");
  engine::OpenLogFile("");
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Log);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Invalid Vector3 string"));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[warning] careful"), std::string::npos);
  EXPECT_NE(text.str().find("[error] Invalid Vector3"), std::string::npos);
  std::filesystem::remove(path);
}
