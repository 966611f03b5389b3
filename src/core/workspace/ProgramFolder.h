#pragma once
// The program folder: where Quiltor keeps MASTER, PROJECTS, LANGUAGE, "Quiltor.xml" and the updaters.
// The GUI and quiltor-cli decide it at start by one rule:
//   1. the folder given with --program-folder, else the one in QUILTOR_PROGRAM_FOLDER (a relative one is
//      made absolute once, at start, from the working folder, and the choice says so);
//   2. else the executable's folder, when it holds the file "Quiltor.xml" or a file "portable", or when it
//      can be written and is not the folder of an installed copy (build trees, unzipped copies and
//      portable installs keep everything together, as they always did). An installed copy is the system's
//      layout (../share/quiltor beside a bin folder) or what the Windows setup program installed (the file
//      "installed" beside the programs);
//   3. else the per-user data folder, created at first start, whose LANGUAGE receives the shipped
//      languages and flags.

#include "../model/Result.h"

#include <QString>

inline constexpr char kProgramFolderVariable[] = "QUILTOR_PROGRAM_FOLDER";
inline constexpr char kPortableMarker[] = "portable";
// Written by the Windows setup program beside the programs it installs: Program Files and the user's own
// Programs folder keep the programs only, the work goes to the per-user folder.
inline constexpr char kInstalledMarker[] = "installed";

enum class ProgramFolderSource { Option, Environment, Executable, PerUser };

struct ProgramFolderInputs
{
    QString option;            // --program-folder; empty when not given
    QString environment;       // QUILTOR_PROGRAM_FOLDER; empty when unset
    QString executableFolder;  // the folder of the running program
    QString perUserFolder;     // the per-user data folder (may not exist yet)
};

struct ProgramFolderChoice
{
    ProgramFolderChoice() = default;
    ProgramFolderChoice(QString folder_, ProgramFolderSource source_, QString givenAs_ = QString())
        : folder(std::move(folder_)), source(source_), givenAs(std::move(givenAs_))
    {
    }

    QString folder;  // absolute, cleaned, native separators
    ProgramFolderSource source = ProgramFolderSource::Executable;
    QString givenAs; // the option or variable as given, when it was relative; empty otherwise

    // The note that a relative folder was made absolute; empty when it was not.
    QString relativeNote() const;
};

ProgramFolderChoice chooseProgramFolder(const ProgramFolderInputs &in);

// The inputs of this process: `option` as given on the command line, the variable, the folder of the
// executable and the per-user data folder of "Quiltor" (the same for the GUI and quiltor-cli).
ProgramFolderInputs processProgramFolderInputs(const QString &option);
QString perUserProgramFolder();

// The read-only LANGUAGE folder shipped with the program: <exe>/../share/quiltor/LANGUAGE in an
// installed copy, else <exe>/LANGUAGE; empty when neither exists.
QString shippedLanguageFolder(const QString &executableFolder);

// Whether a file can be created in `folder` (tried, not guessed from permission bits: root, read-only
// mounts and Windows' access lists all answer differently from the bits).
bool folderWritable(const QString &folder);

// Copies the shipped language files and flags from `shipped` into `languageFolder`. A missing file is
// copied; a file copied earlier and left unchanged since is replaced by a newer shipped one; a file the
// user made or changed is never touched. The copies are recorded in languageFolder/.shipped.
// False and a reason when a copy fails.
bool copyShippedLanguages(const QString &shipped, const QString &languageFolder, QString *error);

struct ProgramFolderStatus
{
    ProgramFolderChoice choice;
    int reason = 0;   // string-table entry of the reason; 0 when the folder is ready
    QString detail;   // what the reason names, if anything
    bool ready() const { return reason == 0; }
    // Which folder cannot be used and why, in the language loaded when it is called.
    QString problemText() const;
};

// Makes the chosen folder ready: the per-user folder is created, MASTER, PROJECTS and LANGUAGE inside,
// the shipped languages copied in; the problem says which folder cannot be used and why.
ProgramFolderStatus prepareProgramFolder(const ProgramFolderChoice &choice, const QString &shippedLanguages);

// Both steps for this process.
ProgramFolderStatus setUpProgramFolder(const QString &option);

// The one wording for a path that should be an existing folder and is not: "\"PATH\" is not a folder:"
// and whether nothing is there, a file, or something else (a link to nothing, a device, a pipe).
Status checkExistingFolder(const QString &path);
// The string-table entry of why `path` is no folder (1094 nothing there, 1095 a file, 1096 anything
// else); 0 when it is one.
int notFolderReason(const QString &path);
