#include "events/converters/transport.h"

#include <string_view>

#include "events/picture.h"

namespace morv::events {

namespace {

// Where the source types differ.
struct TransferKeys {
  std::string_view transfer;  // the flag: transfer on an answer
  std::string_view text;      // the event's text
  bool readsText2;            // "text_2" into the event's second text
  bool readsPicture;          // "picture" replaces the event's own picture
};

constexpr TransferKeys kTransferModuleKeys{"transfer_on_yes_no", "text_1", true, true};
constexpr TransferKeys kTeleporterKeys{"transfer_on_yes_no", "text_1", true, false};
constexpr TransferKeys kStairsKeys{"transfer_on_yes_or_no", "text_ask", false, true};

// The texts replace the event's own, also with the empty text when absent. The destination is read
// from "details" itself, and after its execute flag every lookup is quiet.
void readTransferEvent(Context& context, json::Cursor& details, const TransferKeys& keys,
                       TransferEvent& event) {
  event.askYesNo = details.lenientFlag("ask_yes_no");
  event.transfer = details.lenientFlag(keys.transfer);
  details.textOrEmpty(keys.text, event.header.text);
  if (keys.readsText2) details.textOrEmpty("text_2", event.header.text2);
  event.destroyDrow = 0;
  event.activateBeforeEntry = 1;
  readTransfer(context, details, event.transferLocation);
  if (keys.readsPicture) readPictureByName(details, "picture", event.header.picture1);
}

}  // namespace

void TransferEvent::read(Context& context, json::Cursor& details) {
  readTransferEvent(context, details, kTransferModuleKeys, *this);
}

void TeleporterEvent::read(Context& context, json::Cursor& details) {
  readTransferEvent(context, details, kTeleporterKeys, *this);
}

void StairsEvent::read(Context& context, json::Cursor& details) {
  readTransferEvent(context, details, kStairsKeys, *this);
}

void TransferEvent::writeParticular(json::Writer& out) const {
  out.truth("askYesNo", askYesNo);
  out.truth("transfer", transfer);
  out.truth("destroyDrow", destroyDrow);
  out.truth("activateBeforeEntry", activateBeforeEntry);
  writeTransfer(out, "transferLocation", transferLocation);
}

void TransferEvent::references(ReferenceNotes& notes) const {
  notes.destination("dest_level", transferLocation);
}

}  // namespace morv::events
