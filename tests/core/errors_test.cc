/*
 * Checks the failure types by their texts, their kind names and their place in the class tree,
 * then the address kept by Raise and the cleaning of system error texts. The tree matters because
 * handlers catch by base class.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

namespace tobrisk {
namespace {

TEST(Errors, KindsFormTheirTreeAndCarryTheirTexts) {
  const EReadError read;
  const EWriteError write;
  const EOutOfMemory memory;
  const EFOpenError open("o");
  const EFCreateError create("c");
  EXPECT_EQ(read.Message(), "Stream read error");
  EXPECT_EQ(write.Message(), "Stream write error");
  EXPECT_EQ(memory.Message(), "Out of memory");
  EXPECT_STREQ(read.KindName(), "EReadError");
  EXPECT_STREQ(write.KindName(), "EWriteError");
  EXPECT_STREQ(memory.KindName(), "EOutOfMemory");
  EXPECT_STREQ(open.KindName(), "EFOpenError");
  EXPECT_STREQ(create.KindName(), "EFCreateError");

  const Exception* base = &read;
  // A cast of a pointer gives null instead of throwing, so membership and its absence can both be
  // checked. A failed open is an EFileStreamError but not an EFilerError: a handler for the latter
  // catches read errors and lets open errors pass.
  EXPECT_NE(dynamic_cast<const EFilerError*>(base), nullptr);
  EXPECT_NE(dynamic_cast<const EStreamError*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<const EFileStreamError*>(base), nullptr);
  base = &open;
  EXPECT_NE(dynamic_cast<const EFileStreamError*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<const EFilerError*>(base), nullptr);
  base = &memory;
  EXPECT_NE(dynamic_cast<const EHeapException*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<const EStreamError*>(base), nullptr);
}

TEST(Errors, RaiseRecordsWhereTheFailureWasRaised) {
  try {
    Raise<EReadError>();
    FAIL();
  } catch (const Exception& failure) {
    EXPECT_NE(failure.RaiseAddress(), nullptr);
    EXPECT_STREQ(failure.what(), "Stream read error");
  }
}

TEST(Errors, SystemTextLosesTrailingBlanksControlsAndStops) {
  EXPECT_EQ(TrimSystemText("Sharing violation.\r\n"), "Sharing violation");
  // Stops and blanks are removed in any mixture, from the end only: the stop inside "v1.0 ok"
  // stays, and a text of nothing else becomes empty.
  EXPECT_EQ(TrimSystemText("Access denied. . \t"), "Access denied");
  EXPECT_EQ(TrimSystemText("No such file or directory"), "No such file or directory");
  EXPECT_EQ(TrimSystemText("v1.0 ok"), "v1.0 ok");
  EXPECT_EQ(TrimSystemText(". \n"), "");
  // The message builder trims the system's text itself, so callers can pass it raw.
  EXPECT_EQ(OpenErrorMessage("/a/b.jpg", "Permission denied.\n"),
            "Cannot open file \"/a/b.jpg\". Permission denied");
  EXPECT_EQ(CreateErrorMessage("/a/b_1.wav", "File exists"),
            "Cannot create file \"/a/b_1.wav\". File exists");
}

}  // namespace
}  // namespace tobrisk
