/*
 * Checks the wording that reports pictures which could not be read: a table of exceptions goes
 * through PictureFailureLine, and a few counts go through UnreadPicturesText. Both are compared as
 * whole strings, so a change to the wording has to be made here too.
 */
#include "gui/picture_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/errors.h"

namespace tobrisk {
namespace {

// Which failures are the picture's own, and the line each gives.
TEST(PictureFailure, ThePicturesOwnFailuresGiveOneLineTheOthersNone) {
  // The shared_ptr to the base class keeps each exception's derived type, which a table of
  // Exception values would slice away. An empty chunk_in_hand means no output was being written,
  // and nullopt means the failure gets no line.
  const struct {
    const char* what;
    std::shared_ptr<const Exception> failure;
    const char* chunk_in_hand;
    std::optional<std::string> line;
  } cases[] = {
      {"open error",
       std::make_shared<EFOpenError>("Cannot open file \"/p/a.jpg\". Permission denied"), "",
       "FAILED: Cannot open file \"/p/a.jpg\". Permission denied. Nothing was saved from it."},
      {"open error whose text has its stop",
       std::make_shared<EFOpenError>("Cannot open file \"C:\\a.jpg\". Sharing violation."), "",
       "FAILED: Cannot open file \"C:\\a.jpg\". Sharing violation. Nothing was saved from it."},
      {"read error inside a chunk", std::make_shared<EReadError>(), "lib/b_1.wav",
       "FAILED: Stream read error: lib/b.jpg ends inside a recording; the part it holds is saved "
       "in lib/b_1.wav."},
      {"read error outside a chunk", std::make_shared<EReadError>(), "",
       "FAILED: Stream read error: lib/b.jpg could not be read to its end; what was found before "
       "that is saved."},
      {"create error",
       std::make_shared<EFCreateError>("Cannot create file \"/p/b_1.wav\". No space left"), "",
       std::nullopt},
      {"write error", std::make_shared<EWriteError>(), "lib/b_1.wav", std::nullopt},
      {"out of memory", std::make_shared<EOutOfMemory>(), "", std::nullopt},
      {"any other", std::make_shared<Exception>("bad things happened"), "", std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case passes lib/b.jpg, yet the open errors expect /p/a.jpg or C:\a.jpg, so their path
    // comes from the exception's message.
    EXPECT_EQ(PictureFailureLine(*c.failure, "lib/b.jpg", c.chunk_in_hand), c.line) << c.what;
  }
}

TEST(PictureFailure, TheLastBoxCountsThePictures) {
  // One picture changes the noun, "its end" and "names it" together.
  EXPECT_EQ(UnreadPicturesText(1), "1 picture could not be read to its end; the log names it.");
  EXPECT_EQ(UnreadPicturesText(2),
            "2 pictures could not be read to their end; the log names them.");
  EXPECT_EQ(UnreadPicturesText(10),
            "10 pictures could not be read to their end; the log names them.");
}

}  // namespace
}  // namespace tobrisk
