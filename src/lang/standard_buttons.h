#pragma once

#include "platform/session/standard_button_texts.h"

namespace zl::lang {

class Language;

// The message boxes' Yes, No, OK and Cancel in the current language ("Box1" to "Box4"); a missing key leaves
// that button the toolkit's caption.
platform::StandardButtonTexts standardButtonTexts(const Language& language);

} // namespace zl::lang
