// Cursor walks after an enter and a leave, and after an array enter that found nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "json/cursor.h"

namespace morv::json {
namespace {

// Steps a quiet cursor to the end and lists what it visited: a member by its name, an element by
// its value text (empty for containers).
std::string walkRest(Cursor& cursor) {
  std::string seen;
  for (;;) {
    cursor.setQuiet();
    if (!cursor.next()) break;
    const Tree& doc = cursor.document();
    seen += cat("<", doc.name(cursor.element()), ":", doc.value(cursor.element()), ">");
  }
  return seen;
}

TEST(CursorWalk, StepAfterLeavingAMemberGoesToTheMemberAfterIt) {
  struct Case {
    const char* input;
    const char* member;
    bool isArray;
    const char* walk;
  } cases[] = {
      {"{a:{x:1},b:{y:2},c:3}", "a", false, "<b:><c:3>"},
      {"{l:[1,2],m:2}", "l", true, "<m:2>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Console console;
    Document doc(c.input, console);
    ASSERT_EQ(doc.parse(), kOk);
    Cursor cursor(doc, nullptr);
    cursor.rewind();
    ASSERT_TRUE(c.isArray ? cursor.enterArray(c.member) : cursor.enterObject(c.member));
    cursor.leave();
    EXPECT_EQ(walkRest(cursor), c.walk);
  }
}

TEST(CursorWalk, AFailedArrayEnterOnAnArrayContainerVisitsNoSibling) {
  Console console;
  Document doc("{list:[first,second,third]}", console);
  ASSERT_EQ(doc.parse(), kOk);
  Cursor cursor(doc, nullptr);
  cursor.rewind();
  ASSERT_TRUE(cursor.enterArray("list"));
  cursor.setQuiet();
  ASSERT_TRUE(cursor.next());
  EXPECT_FALSE(cursor.enterArray("absent"));
  EXPECT_EQ(walkRest(cursor), "");
}

}  // namespace
}  // namespace morv::json
