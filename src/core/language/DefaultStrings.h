#pragma once
// The English defaults of the string table: entries 0 to 699 as the table has always had them, then
// texts of our own from 700 upward (OwnStrings.cpp).
constexpr int kFirstOwnString = 700;
constexpr int kStringCount = 1300;
// English default of entry `index` (0 to kStringCount - 1).
const char16_t *defaultString(int index);
const char16_t *ownDefaultString(int index);
