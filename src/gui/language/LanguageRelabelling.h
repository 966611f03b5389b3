#pragma once
// What the options dialog needs after it loaded another language into the string
// table: every window relabelled. The main window provides it.

class LanguageRelabelling
{
public:
    virtual ~LanguageRelabelling() = default;
    virtual void Change_Language() = 0;
};
