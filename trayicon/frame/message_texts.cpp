/*
 * Fills the message box texts one after another; the first that does not fit stops the chain and
 * leaves the later ones unassigned.
 */
#include "frame/message_texts.h"

namespace tq {

bool MessageTexts::Fix() {
  return m_szCaption.Assign(u"TOLVA Kavex 3") &&
         m_szMsgStatusFail.Assign(u"\nUnable to open Printer Status window for this printer.") &&
         m_szMsgPrefFail.Assign(
             u"\nUnable to open Monitoring Preferences window for this printer.") &&
         m_szMsgNoMemory.Assign(u"Insufficient memory.") &&
         m_szMsgNoFile.Assign(u"Could not find specified file.");
}

}  // namespace tq
