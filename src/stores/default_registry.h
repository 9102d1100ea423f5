#pragma once

namespace zl::stores {

class General2;

// Creates the keys a new registry starts with, so that the program's values have a place to go:
// values are only ever written into keys that exist.
void createDefaultKeys(const General2& registry);

} // namespace zl::stores
