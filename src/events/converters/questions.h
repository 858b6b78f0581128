// The events that ask the party something and branch on the answer: Question Yes No, Question
// Button, Question List, Enter Password and Quest Stage. The branches are event ids ("chains")
// and, for the password, two destinations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/references.h"
#include "events/transfer.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct QuestionYesNoEvent {
  EventHeader header;
  int32_t yesChainAction = 0;  // names::kPostChainAction
  int32_t noChainAction = 0;   // names::kPostChainAction
  uint32_t yesChain = 0;
  uint32_t noChain = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

// One button of a Question Button or one answer of a Question List.
struct QuestionOption {
  std::string label;
  int32_t postChainAction = 0;  // names::kPostChainAction
  int32_t present = 0;
  uint32_t chain = 0;
};

inline constexpr size_t kQuestionOptions = 5;

struct QuestionButtonEvent {
  // A button as the source gives it; the button list is built from these after reading.
  struct Button {
    int32_t forceBackup = 0;
    int32_t returnToQuestions = 0;
    int32_t present = 0;
    uint32_t chain = 0;
    std::string label;
  };

  EventHeader header;
  std::array<Button, kQuestionOptions> buttons;
  std::array<QuestionOption, kQuestionOptions> buttonList;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct QuestionListEvent {
  EventHeader header;
  std::string title;
  int32_t numButton = static_cast<int32_t>(kQuestionOptions);
  std::array<QuestionOption, kQuestionOptions> options;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct EnterPasswordEvent {
  EventHeader header;
  std::string password;
  int32_t numberOfTries = 0;
  uint32_t successChain = 0;
  uint32_t failChain = 0;
  int32_t successAction = 0;  // names::kOutcomeAction
  int32_t failAction = 0;     // names::kOutcomeAction
  TransferLocation successDestination;
  TransferLocation failDestination;

  void read(Context& context, json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct QuestStageEvent {
  EventHeader header;
  int32_t acceptType = 0;  // names::kQuestAccept
  int32_t failOnReject = 0;
  int32_t completeOnAccept = 0;
  int32_t questNum = 0;
  uint16_t questStage = 0;
  uint32_t acceptChain = 0;
  uint32_t rejectChain = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

}  // namespace morv::events
