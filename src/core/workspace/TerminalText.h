#pragma once
// Text read from files (records, documents, bank files, names of folders) on its way to a
// terminal. A terminal obeys control characters: an escape sequence in a record could
// clear the screen, recolour or rewrite what was printed before, set the window's title,
// and a right-to-left override reorders what follows. Such characters are shown, escaped,
// rather than obeyed.

#include <QString>

// `text` with every C0 control (line ends and tabs too), DEL, every C1 control and the
// characters that reorder or break lines (bidirectional embeddings, overrides and isolates,
// the direction marks, the line and paragraph separators) written as visible escapes:
// "\x1B", "\u202E". Everything else, accented letters and other scripts included, is kept.
QString terminalSafe(const QString &text);

// A JSON text with the same characters written as JSON's own escapes ("\u001B", "\u202E"):
// the same data for a program that reads it, nothing for a terminal to obey.
QString terminalSafeJson(const QString &json);
