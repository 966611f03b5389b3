#pragma once
constexpr int kStringCount = 700;
// English default of entry `index` (0 to 699).
const char16_t *defaultString(int index);
