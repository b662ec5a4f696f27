// The five fixed texts of the frame's message boxes, copied in at the start-up.
#pragma once

#include "base/fixed_text.h"

namespace tq {

struct MessageTexts {
  // Copies the five texts in; false when one does not fit (the start-up then ends for good).
  bool Fix();

  Text260 m_szCaption;
  Text260 m_szMsgStatusFail;
  Text260 m_szMsgPrefFail;
  Text260 m_szMsgNoMemory;
  Text260 m_szMsgNoFile;
};

}  // namespace tq
