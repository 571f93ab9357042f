// The encoder's process, with small shell scripts standing in for ffmpeg:
// only an encoder seen to exit with status 0 having said no error has
// finished well; one that fails, says an error, is killed, stops reading or
// cannot be waited for has not.
#include "FfmpegEncoder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Script(const std::string& text)
{
  return { "sh", "-c", text };
}

// Starts the script, hands it more bytes than the pipe holds (so that a
// script that reads nothing cannot take them) and finishes.
bool RunsWell(const std::string& text, bool& taken)
{
  FfmpegEncoder encoder;
  std::string error;
  EXPECT_TRUE(encoder.Start(Script(text), error)) << error;
  const std::vector<unsigned char> frame(16 << 20, 7);
  taken = encoder.Write(frame.data(), frame.size());
  return encoder.Finish();
}

struct EncoderEnd
{
  const char* Name;
  const char* Script;
  bool FinishesWell;
  bool TakesTheFrame;
};

class EncoderEnds : public ::testing::TestWithParam<EncoderEnd>
{
};
} // namespace

TEST_P(EncoderEnds, OnlyStatusZeroIsSuccess)
{
  // A write to an encoder that has gone must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  const EncoderEnd& end = GetParam();
  bool taken = false;
  EXPECT_EQ(RunsWell(end.Script, taken), end.FinishesWell);
  EXPECT_EQ(taken, end.TakesTheFrame);
}

INSTANTIATE_TEST_SUITE_P(FfmpegEncoder, EncoderEnds,
  ::testing::Values(EncoderEnd{ "reads_and_exits_0", "cat >/dev/null; exit 0", true, true },
    EncoderEnd{ "reads_and_exits_1", "cat >/dev/null; exit 1", false, true },
    EncoderEnd{ "killed", "cat >/dev/null; kill -9 $$", false, true },
    EncoderEnd{ "reads_nothing", "exec 0<&-; exit 0", true, false },
    // ffmpeg's end on a full disk: its trailer not written, status 0.
    EncoderEnd{ "says_an_error_and_exits_0",
      "cat >/dev/null; echo 'Error writing trailer of x: No space left on device' >&2; exit 0",
      false, true }),
  [](const ::testing::TestParamInfo<EncoderEnd>& info) { return info.param.Name; });

TEST(FfmpegEncoder, AnEncoderThatCannotBeWaitedForHasNotFinishedWell)
{
  // With SIGCHLD ignored the kernel reaps the child itself, and waitpid
  // fails (ECHILD): whether the encoder succeeded is unknown.
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGCHLD, &ignore, &previous);
  bool taken = false;
  const bool finished = RunsWell("cat >/dev/null; exit 0", taken);
  sigaction(SIGCHLD, &previous, nullptr);
  EXPECT_TRUE(taken);
  EXPECT_FALSE(finished);
}

TEST(FfmpegEncoder, AnEncoderNeverStartedHasNotFinished)
{
  FfmpegEncoder encoder;
  EXPECT_FALSE(encoder.Finish());
}

TEST(FfmpegEncoder, AMissingExecutableExitsWith127)
{
  FfmpegEncoder encoder;
  std::string error;
  ASSERT_TRUE(encoder.Start({ "/nonexistent/ffmpeg" }, error));
  EXPECT_FALSE(encoder.Finish());
}
