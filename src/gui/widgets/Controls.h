#pragma once
// Small helpers for controls placed at fixed positions.

class QLabel;
class QWidget;

// A label at (x, y) in `parent`, bold when asked.
QLabel *makeLabel(QWidget *parent, int x, int y, bool bold = false);
