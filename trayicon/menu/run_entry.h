// The Run-key entry's rules live in the presence watch's folder; this name stays for code outside
// the product that still includes it here.
#pragma once

#include "watch/run_entry.h"
