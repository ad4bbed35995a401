// The colour markup of translated texts: runs of text, each with the colour
// it is drawn in. A run is opened by "<.color=VALUE.>" and closed by
// "<./color.>"; text outside tags is "black". Translators write these tags,
// so the scan must end on any text at all.
#pragma once

#include "foundation/OrvelResourceManager.h"

// Splits text and appends one run to texts and one colour to colours per run;
// the two arrays always grow together, by at least one entry.
void SplitColourMarkUp(const CAtlString& text, CAtlStringCArray& texts, CAtlStringCArray& colours);
