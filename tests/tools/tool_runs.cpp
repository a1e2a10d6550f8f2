/*
 * Gives the image-tool tests their working folder, their way of running a program and their file
 * reading. A run goes through the shell, with both output streams captured in temporary files that
 * are read back and deleted before returning.
 */
#include "tool_runs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "effect/pcx_reader.h"

namespace fs = std::filesystem;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProgramRun RunIn(const fs::path& folder, const std::string& program, const std::string& arguments) {
  // The capture files sit beside the folder, not in it, so a test that lists the folder sees only
  // what the program wrote.
  const fs::path out = folder.parent_path() / (folder.filename().string() + ".out");
  const fs::path error = folder.parent_path() / (folder.filename().string() + ".err");
  const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + arguments +
                              " >'" + out.string() + "' 2>'" + error.string() + "'";
  const int status = std::system(command.c_str());
  const Bytes outBytes = ReadBytes(out);
  const Bytes errorBytes = ReadBytes(error);
  fs::remove(out);
  fs::remove(error);
  // -1 stands for a shell that did not exit normally, such as one ended by a signal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::string(outBytes.begin(), outBytes.end()),
          std::string(errorBytes.begin(), errorBytes.end())};
}

EffectRead ReadAsTheEffectDoes(const fs::path& path, int pixelCount) {
  EffectRead read{Bytes(static_cast<std::size_t>(pixelCount)), Bytes(kPcxPaletteBytes)};
  // EXPECT rather than ASSERT, which needs a function returning void; after a failure the buffers
  // are still returned.
  EXPECT_EQ(LoadPcxImage(path.c_str(), read.pixels.data(), read.palette.data(), pixelCount),
            PcxResult::Ok)
      << path;
  return read;
}

void ToolFolder::SetUp() {
  folder_ =
      fs::path(::testing::TempDir()) /
      ("tools-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
       "-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
}

void ToolFolder::TearDown() {
  fs::remove_all(folder_);
}
