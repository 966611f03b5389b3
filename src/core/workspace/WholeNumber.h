#pragma once
// The documents' integers: an optional sign and decimal digits, nothing else (no
// blanks, no "0x"). Every reader that takes a number from a document uses these.

#include <QStringView>
#include <QtGlobal>

// False for anything else and for a number beyond 64 bits.
bool parseWholeNumber(QStringView text, qint64 *value);
// False for anything else and for a number beyond 32 bits.
bool parseWholeNumber(QStringView text, int *value);
