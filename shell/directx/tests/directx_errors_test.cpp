// The result names and the messages of the wrapper's exceptions.
#include "shell/directx/directx_errors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Zentrik;

namespace {

// Throws errors through the DirectInput and DirectDraw helpers and checks the message, the code
// and the exception's class, then the order of the DirectDraw name table. Caught runs a callable
// and turns a CDirectXException into a pair of text and code, so that the tests compare plain
// values. When nothing is thrown it returns a text that no test expects, which makes the
// comparison fail.
template <class F>
std::pair<std::string, int32_t> Caught(F throwing) {
  try {
    throwing();
  } catch (const CDirectXException& e) {
    return {e.what(), e.code};
  }
  return {"(nothing thrown)", 0};
}

}  // namespace

TEST(DirectXErrors, DirectInputNamesLastRowWins) {
  // Several DirectInput names share one result code, and the lookup settles on the last row that
  // has it.
  struct Case {
    uint32_t code;
    const char* name;
  } cases[] = {
      {0x80070005u, "DIERR_HANDLEEXISTS"},   {0x80070002u, "DIERR_OBJECTNOTFOUND"},
      {0x80040205u, "DIERR_NOTEXCLUSIVEACQUIRED"}, {0x0u, "DI_OK"}, {0x8007001Eu, "DIERR_INPUTLOST"},
  };
  for (const Case& c : cases) {
    auto [text, code] = Caught([&] { ThrowDirectInputError("DXDispatch, mouse handling", static_cast<int32_t>(c.code)); });
    EXPECT_EQ(text, std::string("Direct Input (") + c.name + ") : DXDispatch, mouse handling\n");
    // Codes with the top bit set are negative as int32_t, so they are compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(code), c.code);
  }
}

TEST(DirectXErrors, DirectDrawMessageNamesCodeThenContext) {
  auto [text, code] = Caught([] { ThrowDirectDrawError("CDirectDrawWindow::Clear", static_cast<int32_t>(0x887602EBu)); });
  EXPECT_EQ(text, "Direct Draw (D3DERR_SURFACENOTINVIDMEM) : CDirectDrawWindow::Clear\n");
  EXPECT_EQ(static_cast<uint32_t>(code), 0x887602EBu);
  EXPECT_EQ(Caught([] { ThrowDirectDrawError("CDirectDrawWindow::Flip", static_cast<int32_t>(0x887601C2u)); }).first,
            "Direct Draw (DDERR_SURFACELOST) : CDirectDrawWindow::Flip\n");
  EXPECT_EQ(Caught([] { ThrowDirectDrawError("Blit", static_cast<int32_t>(0x80004001u)); }).first,
            "Direct Draw (DDERR_UNSUPPORTED) : Blit\n");
  EXPECT_EQ(Caught([] { ThrowDirectDrawError("Clear", 0); }).first, "Direct Draw (DD_OK) : Clear\n");
}

TEST(DirectXErrors, CodeInNoTableIsShownInHexadecimal) {
  EXPECT_EQ(Caught([] { ThrowDirectInputError("CDirectInput::DriverBegin", static_cast<int32_t>(0x80040206u)); }).first,
            "Direct Input (0x80040206) : CDirectInput::DriverBegin\n");
  // A small value is padded to eight digits.
  auto [text, code] = Caught([] { ThrowDirectDrawError("CDirectDrawPalette::Initialize", 8); });
  EXPECT_EQ(text, "Direct Draw (0x00000008) : CDirectDrawPalette::Initialize\n");
  EXPECT_EQ(code, 8);
}

TEST(DirectXErrors, ExceptionHierarchy) {
  try {
    ThrowDirectDrawError("Blit", static_cast<int32_t>(0x80004005u));
  } catch (const std::runtime_error& e) {
    EXPECT_NE(dynamic_cast<const CDirectDrawException*>(&e), nullptr);
    EXPECT_NE(dynamic_cast<const CDirectXException*>(&e), nullptr);
    EXPECT_NE(dynamic_cast<const CException*>(&e), nullptr);
    EXPECT_EQ(dynamic_cast<const CDirectInputException*>(&e), nullptr);
    // A copy has to keep both the text and the code.
    CDirectDrawException copy = dynamic_cast<const CDirectDrawException&>(e);
    EXPECT_STREQ(copy.what(), "Direct Draw (DDERR_GENERIC) : Blit\n");
    EXPECT_EQ(static_cast<uint32_t>(copy.code), 0x80004005u);
    // Leaves before FAIL(), which is reached only when nothing was thrown.
    return;
  }
  FAIL();
}

TEST(DirectXErrors, DirectDrawTableHasUniqueCodesInThreeRuns) {
  std::set<uint32_t> codes;
  for (const ErrorName& row : DirectDrawErrorNames) codes.insert(row.code);
  // A set drops duplicates, so 190 entries mean that no code appears twice.
  EXPECT_EQ(codes.size(), 190u);
  EXPECT_STREQ(DirectDrawErrorNames[0].name, "DD_OK");
  // DirectDraw names alphabetical, then Direct3D names by ascending code.
  for (int i = 2; i <= 110; ++i)
    EXPECT_LT(std::string(DirectDrawErrorNames[i - 1].name), std::string(DirectDrawErrorNames[i].name)) << i;
  // Row 0 is DD_OK, rows 1 to 110 are sorted by name and rows 111 to 189 by code. Starting at 112
  // avoids comparing across the border between the two runs.
  for (int i = 112; i < 190; ++i) EXPECT_LT(DirectDrawErrorNames[i - 1].code, DirectDrawErrorNames[i].code) << i;
  EXPECT_STREQ(DirectDrawErrorNames[111].name, "D3DERR_BADMAJORVERSION");
  EXPECT_EQ(DirectDrawErrorNames[111].code, 0x887602BCu);
}
