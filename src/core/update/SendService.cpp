#include "SendService.h"

#include "Configuration.h"
#include "SendChecks.h"
#include "SerialUpdate.h"
#include "ULanguage.h"
#include "USaveBincc.h"
#include "UComon.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFileInfo>

namespace {

Failure lockFailure(const QString &reason, bool busy, const LockWait &wait)
{
    return failText(busy && wait.tellRetry ? reason + QLatin1Char('\n') + Str(StringId::TryAgainWhenFinished) : reason);
}

std::shared_ptr<WorkspaceLock> takeLock(WorkspaceLock::Kind kind, const QString &folder, const LockWait &wait,
                                        Failure *failure)
{
    QString reason;
    bool busy = false;
    std::shared_ptr<WorkspaceLock> lock = WorkspaceLock::acquire(kind, folder, wait.waitMs, &reason, wait.waiting, &busy);
    if (!lock)
        *failure = lockFailure(reason, busy, wait);
    return lock;
}

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// The device variant a send is for: that of the banks just built, else the configuration's
// as the bank build decides it.
int variantFor(const SendRequest &request)
{
    if (request.banks)
        return request.banks->deviceVariant;
    return Configuration::load(request.configFolder).deviceVariant();
}

UpdaterInputs updaterInputs(const SendRequest &request)
{
    UpdaterInputs in;
    in.deviceAddress = request.deviceAddress;
    in.firmware = request.firmware;
    in.readFirmware = request.readFirmware;
    in.configuration = request.configuration;
    in.readConfiguration = request.readConfiguration;
    in.masterFolder = request.masterFolder;
    in.configFolder = request.configFolder;
    return in;
}

SerialUpdateOptions serialOptions(const SendRequest &request)
{
    return {request.firmware, request.readFirmware, request.configuration, request.readConfiguration};
}

QString wayName(SendWay way)
{
    switch (way) {
    case SendWay::Serial:
        return QStringLiteral("serial");
    case SendWay::Usb:
        return QStringLiteral("usb");
    case SendWay::Network:
        break;
    }
    return QStringLiteral("network");
}

} // namespace

Result<BuiltBanks> buildBanksUnderLock(const QString &configFolder, const LockWait &wait)
{
    Failure failure;
    BuiltBanks built;
    built.lock = takeLock(WorkspaceLock::Kind::Configuration, configFolder, wait, &failure);
    if (!built.lock)
        return failure;
    QString error;
    QStringList written;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(configFolder, &error);
    if (!images || !WriteBankFiles(*images, configFolder, &error, &written))
        return failText(error);
    built.deviceVariant = images->DeviceVariant;
    for (const QString &name : written)
        built.written.append({name, bankFileBytes(*images, name).size()});
    return built;
}

QStringList bankFilesAmong(const QStringList &files, const QString &configFolder)
{
    // By folder, not by the start of the path: firmware images in a MASTER folder that
    // happens to lie below "bin" are no bank files.
    const QString bin = cleanAbsolute(bankFolder(configFolder));
    QStringList banks;
    for (const QString &f : files) {
        if (QFileInfo(cleanAbsolute(f)).path() == bin)
            banks << f;
    }
    return banks;
}

SendService::SendService(QObject *parent)
    : QObject(parent)
    , m_run(new UpdaterRun(this))
{
    connect(m_run, &UpdaterRun::progress, this, [this](qint64 elapsedMs) {
        if (m_recorder) {
            const QByteArray more = m_recorder->readNewOutput();
            if (!more.isEmpty())
                emit output(more);
        }
        emit progress(elapsedMs);
    });
    connect(m_run, &UpdaterRun::finished, this, &SendService::ended);
}

SendService::~SendService() = default;

bool SendService::isRunning() const
{
    return m_recorder != nullptr;
}

UpdaterForm SendService::formFor(const SendRequest &request)
{
    return updaterFormForVariant(variantFor(request));
}

QDomDocument SendService::updaterDocumentFor(const SendRequest &request)
{
    return buildUpdaterDocument(formFor(request), updaterInputs(request));
}

Status SendService::start(const SendRequest &request)
{
    if (isRunning()) {
        m_refusedAt = Step::Busy;
        return failText(Str(StringId::SendUpdaterRunning).arg(QFileInfo(m_program).fileName()) + QLatin1Char('\n') + Str(StringId::TryAgainWhenFinished));
    }

    // What the checks let through but is almost always a mistake is shown before the
    // configuration goes to a gateway. A document that cannot be read is left to the steps
    // below, which name it where they need it.
    m_findings.clear();
    if (request.configuration && !request.findingsAccepted) {
        const Result<QList<ConfigurationFinding>> lint = lintConfiguration(request.configFolder);
        if (lint && !lint->isEmpty()) {
            m_refusedAt = Step::Findings;
            m_findings = *lint;
            return fail(StringId::ChecksFoundLikelyMistakes, findingLines(m_findings));
        }
    }

    std::shared_ptr<WorkspaceLock> bankLock = request.banks ? request.banks->lock : nullptr;
    std::shared_ptr<WorkspaceLock> updaterLock;
    auto recorder = std::make_unique<SendRecorder>(request.configFolder, wayName(request.way), request.origin);
    QString program;
    QString commandLine;

    if (request.way == SendWay::Network) {
        // Every file the updater is told to write must be there before it starts.
        const UpdaterForm form = formFor(request);
        const QDomDocument document = buildUpdaterDocument(form, updaterInputs(request));
        const QStringList files = updaterDocumentFiles(document);
        const QStringList missing = missingFiles(files);
        m_refusedAt = Step::Check;
        if (!missing.isEmpty())
            return failText(missingFilesMessage(missing, request.masterFolder));
        // One updater document per program folder at a time: another run's updater may be reading it.
        m_refusedAt = Step::UpdaterLock;
        Failure failure;
        updaterLock = takeLock(WorkspaceLock::Kind::Updater, request.programFolder, request.updaterLock, &failure);
        if (!updaterLock)
            return failure;
        const QString path = updaterDocumentPath(request.programFolder);
        m_refusedAt = Step::Document;
        QString error;
        if (!saveXmlDocument(document, path, &error))
            return failText(Str(StringId::UpdaterParametersCouldNot).arg(QDir::toNativeSeparators(path), error));
        emit documentWritten(path, form);

        recorder->record().target = request.deviceAddress;
        recorder->record().updaterDocument = serializeXmlDocument(document);
        m_refusedAt = Step::Record;
        if (!recorder->snapshot(bankFilesAmong(files, request.configFolder)))   // no send goes unrecorded
            return fail(StringId::NothingSentBecauseSend, recorder->problem());
        program = networkUpdaterPath(request.programFolder);
    } else {
        const SerialUpdateOptions options = serialOptions(request);
        commandLine = serialCommandLine(request.port, options, request.masterFolder, request.configFolder);
        recorder->record().target = request.port;
        recorder->record().commandLine = commandLine;
        // The updater takes the bank files of the configuration's device from the folder it is given.
        QStringList banks;
        if (request.configuration) {
            for (const QString &name : bankFileNames(variantFor(request))) {
                if (name != QLatin1String("bank_A.bin"))
                    banks << joinPath(bankFolder(request.configFolder), name);
            }
        }
        m_refusedAt = Step::Record;
        if (!recorder->snapshot(banks))   // no send goes unrecorded
            return fail(StringId::NothingSentBecauseSend, recorder->problem());
        program = request.updater;
    }

    // The document and the bank files stay locked until the updater has ended, also when it
    // is left running after the wait: the child names itself beside the locks before it
    // runs, and the holds live on until it has started.
    LaunchHooks hooks;
    hooks.inChild = WorkspaceLock::namingInChild({updaterLock.get(), bankLock.get()}, program);
    hooks.started = [updaterLock, bankLock](qint64 pid) {
        if (updaterLock)
            updaterLock->holdWhileRunning(pid);
        if (bankLock)
            bankLock->holdWhileRunning(pid);
    };
    hooks.outputFile = recorder->outputFile();

    m_recorder = std::move(recorder);
    m_updaterLock = updaterLock;
    m_bankLock = bankLock;
    m_program = program;
    m_limitMs = request.limitMs;
    m_recordsKept = request.recordsKept;
    emit starting(program);
    if (request.way == SendWay::Network)
        m_run->start(program, QString(), false, request.limitMs, hooks);
    else
#ifdef Q_OS_WIN
        m_run->start(program, commandLine, false, request.limitMs, hooks);   // one line, handed over unchanged
#else
        m_run->start(program, serialCommandArguments(request.port, serialOptions(request), request.masterFolder,
                                                     request.configFolder),
                     false, request.limitMs, hooks);
#endif
    return {};
}

void SendService::ended(const LaunchResult &result)
{
    if (!m_recorder)
        return;
    const std::unique_ptr<SendRecorder> recorder = std::move(m_recorder);
    const QByteArray more = recorder->readNewOutput();
    if (!more.isEmpty())
        emit output(more);
    SendReport report;
    report.program = m_program;
    report.recorded = recorder->finish(result, m_program, m_limitMs, m_recordsKept, &report.recordError);
    const SendRecord &r = recorder->record();
    report.outcome = r.outcome;
    report.exitCode = r.exitCode;
    report.message = r.message;
    report.output = r.output;
    report.recordFolder = recorder->recordFolder();
    // What the updater left running still holds them (holdWhileRunning).
    m_updaterLock.reset();
    m_bankLock.reset();
    emit finished(report);
}
