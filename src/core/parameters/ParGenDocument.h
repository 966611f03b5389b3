#pragma once
// The communication parameters of a configuration ("ParGen.xml"): reading and
// writing the 84 elements of the table in ParGenElements. Values are held the way the
// editor's controls hold them: a list position, a tick, or the text of a box.

#include "ParGenElements.h"
#include "XmlDocs.h"

#include <QDomDocument>
#include <QString>
#include <array>

// The value of one element as its control holds it.
struct ParameterValue
{
    int position = 0;       // Index/Code; -1 when no entry is chosen
    bool checked = false;   // Flag
    QString text;           // Number/Octet/Text
};

struct ParameterSet
{
    std::array<ParameterValue, Par::kElementCount> values;

    int position(Par::Id id) const { return values[id].position; }
    bool checked(Par::Id id) const { return values[id].checked; }
    const QString &text(Par::Id id) const { return values[id].text; }
    void setPosition(Par::Id id, int p) { values[id].position = p; }
    void setChecked(Par::Id id, bool c) { values[id].checked = c; }
    void setText(Par::Id id, const QString &t) { values[id].text = t; }

    bool isWiFiDevice() const { return position(Par::Device_Select) == 1; }
    bool operator==(const ParameterSet &other) const;
};

// Every element at its default (what the editor shows without a document).
ParameterSet defaultParameters();

// Reads the children of the document element, each element on its own:
// missing, not a single text, or not convertible gives that element's default.
ParameterSet readParameters(const QDomDocument &doc);

struct ParameterLoad
{
    LoadStatus status = LoadStatus::Missing;  // Malformed/Unreadable: values are the defaults
    QString error;                            // the reason for Malformed/Unreadable
    ParameterSet values;
};
// The communication parameters of a configuration as typed values from the element table,
// as the editor, `check`, lint and the probe take them: each element's default where it is
// missing or does not convert, every default (and the reason) when ParGen.xml cannot be used.
// Made from the bytes the configuration read: no second read of the file.
class Configuration;
ParameterLoad parametersOf(const Configuration &configuration);
// parametersOf the configuration read from one parameter file (a missing, refused or
// malformed file gives the defaults).
ParameterLoad loadParameterFile(const QString &path);

// The text written for one element (codes and the derived flag included).
QString elementText(const ParameterSet &set, Par::Id id);

// How the editor names element `id` to a reader, in the user's language: its section and caption
// ("Modbus Master › TimeOut"), the box's number for a box of an address ("… › IP Address 4"); the
// document's own name for an element without a caption.
QString parameterCaption(Par::Id id);
// A document's text for element `id` as the editor shows it: a list's entry, a tick as on or off,
// other texts as they stand. A text the editor would not read is shown as it stands.
QString parameterValueShown(Par::Id id, const QString &text);

// The whole document: root "General_Parameter", the version comment after it, the
// 84 elements in order.
QDomDocument parameterDocument(const ParameterSet &set);
QByteArray parameterFileBytes(const ParameterSet &set);
// Replaces the file through an atomic save; false and the reason on failure.
bool saveParameterFile(const ParameterSet &set, const QString &path, QString *error);

