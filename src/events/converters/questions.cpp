/*
 * Turns the source members of five question events into fields, and those fields into members of
 * the target format. Each event's read fills the struct from the cursor first; writeParticular and
 * references then work from the struct alone, so they have nothing to say until read has run. A
 * branch is an event id plus an action looked up in a names table. Button and list events share
 * QuestionOption and its five fixed slots, but derive its action and its present flag by different
 * rules. The order of the writer calls is the order of the members in the output.
 */
#include "events/converters/questions.h"

#include <string>
#include <string_view>

#include "events/names.h"

namespace morv::events {

namespace {

// Looked up by text at compile time, so these indexes follow the table if its entries are
// reordered.
constexpr int32_t kDoNothing = names::indexOf(names::kPostChainAction, "Do Nothing");
constexpr int32_t kReturnToQuestion = names::indexOf(names::kPostChainAction, "Return To Question");
constexpr int32_t kBackupOneStep = names::indexOf(names::kPostChainAction, "Backup One Step");

// The words of "quest_accepted_on", each with its entry of names::kQuestAccept.
constexpr names::Word kQuestAcceptWords[] = {
    {"impossible", names::indexOf(names::kQuestAccept, "Impossible")},
    {"yes", names::indexOf(names::kQuestAccept, "On Yes")},
    {"no", names::indexOf(names::kQuestAccept, "On No")},
    {"yes or no", names::indexOf(names::kQuestAccept, "On Yes or No")},
    {"impossible no question", names::indexOf(names::kQuestAccept, "Impossible (No Question)")},
    {"automatic no question", names::indexOf(names::kQuestAccept, "Automatic (No Question)")},
};

// "special quest 12" names quest 12.
constexpr std::string_view kQuestPrefix = "special quest ";
// The prefix as a one-entry table, the form matchWord takes. The value 0 carries no meaning, since
// the caller tests only whether there was a match.
constexpr names::Word kQuestPrefixWords[] = {{kQuestPrefix, 0}};

// The button as written. Backing up wins over returning to the question when it asks for both.
QuestionOption optionOf(const QuestionButtonEvent::Button& button) {
  QuestionOption option;
  option.label = button.label;
  option.present = button.present;
  option.chain = button.chain;
  option.postChainAction = kDoNothing;
  if (button.returnToQuestions != 0) option.postChainAction = kReturnToQuestion;
  // Has to stay the last assignment: with both flags set the action is first Return To Question
  // and then Backup One Step. With neither set, Do Nothing remains.
  if (button.forceBackup != 0) option.postChainAction = kBackupOneStep;
  return option;
}

}  // namespace

void QuestionYesNoEvent::read(json::Cursor& details) {
  details.enumerationOrZero("yes_action", names::kPostChainAction, yesChainAction);
  // From here on absent keys go unreported. Only yes_action is read before this call, so moving it
  // changes which missing members are reported.
  details.setQuiet();
  details.integerIfPresent("yes_event", yesChain);
  details.enumerationOrZero("no_action", names::kPostChainAction, noChainAction);
  details.integerIfPresent("no_event", noChain);
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);
}

void QuestionYesNoEvent::writeParticular(json::Writer& out) const {
  out.enumeration("yesChainAction", yesChainAction, names::kPostChainAction);
  // A chain of 0 means there is no event to go to and is left out, whereas the button and list
  // writers write the 0.
  if (yesChain != 0) out.uint32("yesChain", yesChain);
  out.enumeration("noChainAction", noChainAction, names::kPostChainAction);
  if (noChain != 0) out.uint32("noChain", noChain);
}

// Reads one member for all five buttons before turning to the next, so the keys are looked up
// member by member rather than button by button. Keys count from 1 and the array from 0: button 5
// lands in buttons[4].
void QuestionButtonEvent::read(json::Cursor& details) {
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    buttons[n - 1].forceBackup = details.lenientFlag(numberedKey("button_", n, "_force_backup_one_step"));
  }
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    details.integerIfPresent(numberedKey("button_", n, "_chain_event"), buttons[n - 1].chain);
  }
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    details.textIfPresent(numberedKey("button_", n, "_label"), buttons[n - 1].label);
  }
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    buttons[n - 1].present = details.lenientFlag(numberedKey("button_", n, "_present"));
  }
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    buttons[n - 1].returnToQuestions = details.lenientFlag(numberedKey("button_", n, "_return_to_questions"));
  }
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);

  // Needs all five passes to be finished, because it copies the buttons as they are now. The
  // writer and references look only at buttonList, so a later change to buttons would not reach
  // the output.
  for (size_t i = 0; i < kQuestionOptions; ++i) buttonList[i] = optionOf(buttons[i]);
}

// Writes all five slots, also those not present, so that a button's place in the array still tells
// its number.
void QuestionButtonEvent::writeParticular(json::Writer& out) const {
  out.openArray("buttonList");
  for (const QuestionOption& option : buttonList) {
    out.compactElement([&] {
      out.truth("present", option.present);
      out.text("label", option.label);
      out.enumeration("postChainAction", option.postChainAction, names::kPostChainAction);
      out.uint32("chain", option.chain);
    });
  }
  out.closeArray();
}

// Unlike the other events here, the member "text" becomes the title and not the header's text.
void QuestionListEvent::read(json::Cursor& details) {
  details.textIfPresent("text", title);
  // The number of slots, not of answers in use: a list with two labelled answers still writes
  // numButton 5 and five options.
  numButton = static_cast<int32_t>(kQuestionOptions);
  // Returning to the question wins over backing up when an answer asks for both.
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    QuestionOption& option = options[n - 1];
    details.textIfPresent(numberedKey("answer_", n), option.label);
    option.postChainAction = kDoNothing;
    details.integerIfPresent(numberedKey("answer_", n, "_chain_event"), option.chain);
    // Only a result of exactly 1 counts; anything else leaves Do Nothing in place.
    if (details.strictFlag(numberedKey("answer_", n, "_force_backup_one_step")) == 1) {
      option.postChainAction = kBackupOneStep;
    }
    if (details.strictFlag(numberedKey("answer_", n, "_return_to_question")) == 1) {
      // With both flags at 1 the Backup One Step set just above is replaced here. optionOf settles
      // the same clash the other way round, so the two rules cannot be merged without changing the
      // output.
      option.postChainAction = kReturnToQuestion;
    }
    // An answer is offered when it has a label.
    option.present = option.label.empty() ? 0 : 1;
  }
}

// An answer without a label is still written, with present false and whatever chain it was given.
void QuestionListEvent::writeParticular(json::Writer& out) const {
  out.text("title", title);
  out.int32("numButton", numButton);
  out.openArray("options");
  for (const QuestionOption& option : options) {
    out.compactElement([&] {
      out.text("label", option.label);
      out.truth("present", option.present);
      out.enumeration("postChainAction", option.postChainAction, names::kPostChainAction);
      out.uint32("chain", option.chain);
    });
  }
  out.closeArray();
}

// The password, tries, chains and actions come before the destinations so that they are read while
// the cursor still reports absent keys.
void EnterPasswordEvent::read(Context& context, json::Cursor& details) {
  details.textIfPresent("password", password);
  details.integerIfPresent("num_attempts_allowed", numberOfTries);
  details.integerIfPresent("success_event", successChain);
  details.integerIfPresent("fail_event", failChain);
  details.enumerationOrZero("success_action", names::kOutcomeAction, successAction);
  details.enumerationOrZero("fail_action", names::kOutcomeAction, failAction);
  // Both destinations come from the same "dest_" members and differ only in their execute flag;
  // the first read makes the cursor quiet.
  readTransfer(context, details, successDestination, "teleport_dest_event_execute");
  readTransfer(context, details, failDestination);
}

// Writes both chains even when they are 0, and both destinations whatever the two actions say.
void EnterPasswordEvent::writeParticular(json::Writer& out) const {
  out.text("password", password);
  out.int32("numberOfTries", numberOfTries);
  out.uint32("successChain", successChain);
  out.uint32("failChain", failChain);
  out.enumeration("successAction", successAction, names::kOutcomeAction);
  out.enumeration("failAction", failAction, names::kOutcomeAction);
  writeTransfer(out, "successDestination", successDestination);
  writeTransfer(out, "failDestination", failDestination);
}

void QuestStageEvent::read(json::Cursor& details) {
  // The current value is handed in as the fallback, so a text outside the table leaves acceptType
  // as it was, 0 in a fresh event.
  acceptType = details.compared("quest_accepted_on", kQuestAcceptWords, acceptType);
  failOnReject = details.lenientFlag("quest_fails_on_reject");
  completeOnAccept = details.lenientFlag("quest_completes_on_accept");
  const std::string_view quest = details.text("special_item_key_quest");
  if (names::matchWord(quest, kQuestPrefixWords, names::Match::kPrefix) != nullptr) {
    // The prefix is 14 characters long, so "special quest 12" leaves "12" and gives 12. The match
    // above is needed first: substr throws when the text is shorter than the offset. A text
    // without the prefix leaves questNum unchanged.
    questNum = json::Cursor::leadingInt32(quest.substr(kQuestPrefix.size()));
  }
  details.integerIfPresent("accept_event", acceptChain);
  details.integerIfPresent("reject_event", rejectChain);
  details.integerIfPresent("stage", questStage);
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);
}

void QuestStageEvent::writeParticular(json::Writer& out) const {
  out.enumeration("acceptType", acceptType, names::kQuestAccept);
  out.truth("failOnReject", failOnReject);
  out.truth("completeOnAccept", completeOnAccept);
  out.int32("questNum", questNum);
  out.uint16("questStage", questStage);
  out.uint32("acceptChain", acceptChain);
  out.uint32("rejectChain", rejectChain);
}

// Hands on both ids even when they are 0; leaving out a 0 is done only in the writer.
void QuestionYesNoEvent::references(ReferenceNotes& notes) const {
  notes.chain("yes_event", yesChain);
  notes.chain("no_event", noChain);
}

void QuestionButtonEvent::references(ReferenceNotes& notes) const {
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    // The chain of a button that is not present is written but not noted. The key is the source's
    // own, so the note names the member the id came from.
    if (buttonList[n - 1].present != 0)
      notes.chain(numberedKey("button_", n, "_chain_event"), buttonList[n - 1].chain);
  }
}

void QuestionListEvent::references(ReferenceNotes& notes) const {
  for (size_t n = 1; n <= kQuestionOptions; ++n) {
    // Present means labelled here, so a chain given to an answer without a label is not noted.
    if (options[n - 1].present != 0)
      notes.chain(numberedKey("answer_", n, "_chain_event"), options[n - 1].chain);
  }
}

// Both outcomes lead to the one destination of the "dest_" members.
void EnterPasswordEvent::references(ReferenceNotes& notes) const {
  notes.outcomes(successAction, successChain, failAction, failChain, &successDestination);
}

void QuestStageEvent::references(ReferenceNotes& notes) const {
  notes.chain("accept_event", acceptChain);
  notes.chain("reject_event", rejectChain);
}

}  // namespace morv::events
