/*
 * Moves one file or folder to the desktop's trash and reports whether it went there, with a reason
 * for the user when it did not; one of three platform versions of moveToTrash is compiled. On
 * Windows a shell file operation is asked to recycle the item, and a progress sink aborts any
 * delete the shell would make permanent. On macOS Qt's QFile::moveToTrash is used as it stands.
 * Elsewhere the code first checks that some trash would take the path, lets Qt move it, and puts
 * back an item Qt left in a trash below the working folder, reporting a refusal.
 */
#include "Trash.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#include <shobjidl.h>
#elif !defined(Q_OS_DARWIN)
#include <QStandardPaths>
#include <QStorageInfo>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(Q_OS_WIN)

namespace {

// The shell empties an item for good when its volume has no recycle bin or the item is too large for it,
// and says so only through the flags it hands to PreDeleteItem; such a delete is stopped here.
class RecycleOnlySink final : public IFileOperationProgressSink
{
public:
    // moveToTrash reads these after the operation; result starts as E_FAIL so an item that never
    // reached PostDeleteItem counts as failed.
    bool refused = false;
    bool recycled = false;
    HRESULT result = E_FAIL;

    // Only IUnknown and the sink interface are served; each success adds a reference the caller
    // must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IFileOperationProgressSink)) {
            *object = static_cast<IFileOperationProgressSink *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    // m_refs starts at 1 for the creator's reference; the object deletes itself when the last
    // reference is released.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return ULONG(refs);
    }

    // Flags without the recycle flag mean the shell would delete the item for good; E_ABORT
    // cancels that item.
    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem *) override
    {
        if (!(flags & TSF_DELETE_RECYCLE_IF_POSSIBLE)) {
            refused = true;
            return E_ABORT;
        }
        return S_OK;
    }
    // hr is this item's own outcome; newItem names the item in the recycle bin and is null when it
    // did not land there.
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem *, HRESULT hr, IShellItem *newItem) override
    {
        result = hr;
        recycled = newItem != nullptr;
        return S_OK;
    }

    // The remaining notifications carry nothing this check needs; S_OK lets the operation go on.
    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem *, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem *, LPCWSTR, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem *, IShellItem *, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem *, IShellItem *, LPCWSTR, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem *, IShellItem *, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem *, IShellItem *, LPCWSTR, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem *, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem *, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

private:
    LONG m_refs = 1;
};

// Shows the code as eight hex digits, so E_FAIL prints as 0x80004005.
QString hresultText(HRESULT hr)
{
    return QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

} // namespace

bool moveToTrash(const QString &path, QString *reason)
{
    // When the thread already runs COM in another mode the call fails; uninit then stays false, so
    // CoUninitialize only balances a call that succeeded, S_FALSE included.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const bool uninit = SUCCEEDED(init);
    IFileOperation *operation = nullptr;
    IShellItem *item = nullptr;
    // The reference created here is dropped by the final sink->Release; DeleteItem lets the
    // operation hold its own.
    RecycleOnlySink *sink = new RecycleOnlySink;
    bool ok = false;
    // Each later step runs only while hr has succeeded, so hr ends as the first failure.
    HRESULT hr = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&operation));
    if (SUCCEEDED(hr))
        hr = operation->SetOperationFlags(FOF_ALLOWUNDO | FOFX_RECYCLEONDELETE | FOF_NOCONFIRMATION | FOF_SILENT
                                          | FOF_NOERRORUI | FOFX_EARLYFAILURE);
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (SUCCEEDED(hr))
        hr = SHCreateItemFromParsingName(reinterpret_cast<const wchar_t *>(native.utf16()), nullptr,
                                         IID_PPV_ARGS(&item));
    if (SUCCEEDED(hr))
        hr = operation->DeleteItem(item, sink);
    if (SUCCEEDED(hr))
        hr = operation->PerformOperations();
    // An item cancelled by the sink's E_ABORT shows up here as an aborted operation.
    BOOL aborted = FALSE;
    if (operation)
        operation->GetAnyOperationsAborted(&aborted);
    // Every check must hold, including the path being gone afterwards, so a silent no-op does not
    // count as success.
    ok = SUCCEEDED(hr) && !aborted && !sink->refused && SUCCEEDED(sink->result) && !QFileInfo::exists(path);
    if (!ok && reason) {
        // A refusal by the sink means the volume would not recycle; otherwise the code of the
        // failing step, or else of the item, is shown.
        if (sink->refused)
            *reason = Str(StringId::VolumeNoRecycleBin);
        else
            *reason = Str(StringId::RecycleBinRefused).arg(hresultText(FAILED(hr) ? hr : sink->result));
    }
    if (item)
        item->Release();
    if (operation)
        operation->Release();
    // Drops this function's reference; the object lives on until the operation releases its own.
    sink->Release();
    if (uninit)
        CoUninitialize();
    return ok;
}

#elif defined(Q_OS_DARWIN)

// Qt performs the move; its error string becomes the reason.
bool moveToTrash(const QString &path, QString *reason)
{
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

#else

namespace {

// lstat does not follow a symbolic link, so a link to a folder is not taken for a folder.
bool isUsableDir(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the trash of the desktop's rules would take `path`: on another file system than the home folder
// the volume's own ($topdir/.Trash/$uid or $topdir/.Trash-$uid), else the home trash, whose parent must
// exist. Qt moves the item into "files" below the working folder when it finds none, so this is asked first.
bool trashReachable(const QString &path)
{
    const QStorageInfo source(path);
    const QStorageInfo home(QDir::homePath());
    const QString uid = QString::number(::getuid());
    // Only a path on another storage volume than the home folder needs that volume's own trash.
    if (source.isValid() && home.isValid() && source != home) {
        const QString root = source.rootPath();
        const QString shared = root + QStringLiteral("/.Trash");
        struct stat st;
        // A shared .Trash counts only with the sticky bit set, as the desktop trash rules ask.
        if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
            return true;
        const QString own = root + QStringLiteral("/.Trash-") + uid;
        if (isUsableDir(own))
            return true;
        // A writable volume root lets a per-user trash folder be created there.
        if (::access(QFile::encodeName(root).constData(), W_OK) == 0)
            return true;
        // The home trash on another file system cannot take it by renaming; Qt then refuses by itself.
    }
    // The home trash lies below the generic data folder, so that folder must be an absolute path
    // to an existing folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !data.isEmpty() && QDir::isAbsolutePath(data) && isUsableDir(data);
}

} // namespace

bool moveToTrash(const QString &path, QString *reason)
{
    // The check, the move and any putting back all use this one absolute path, whatever the
    // working folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!trashReachable(absolute)) {
        if (reason)
            *reason = Str(StringId::NoTrashFolderSystem);
        return false;
    }
    QFile file(absolute);
    if (!file.moveToTrash()) {
        if (reason)
            *reason = file.errorString().isEmpty() ? Str(StringId::TrashRefused) : file.errorString();
        return false;
    }
    // After the move the file object names the item in the trash.
    const QString where = file.fileName();
    // Only a relative name means Qt put the item into a trash below the working folder.
    if (QDir::isAbsolutePath(where))
        return true;
    // A trash below the working folder is no trash: put the item back where it was.
    const QString stray = QDir::current().absoluteFilePath(where);
    // The item goes back first; then its .trashinfo entry is removed, and rmdir removes "info" and
    // "files" only when they are empty.
    QDir().rename(stray, absolute);
    const QFileInfo strayInfo(stray);
    QDir filesDir = strayInfo.absoluteDir();
    QDir trashDir = filesDir;
    trashDir.cdUp();
    QFile::remove(trashDir.absoluteFilePath(QStringLiteral("info/") + strayInfo.fileName()
                                            + QStringLiteral(".trashinfo")));
    trashDir.rmdir(QStringLiteral("info"));
    trashDir.rmdir(QStringLiteral("files"));
    if (reason)
        *reason = Str(StringId::NoTrashFolderSystem);
    return false;
}

#endif
