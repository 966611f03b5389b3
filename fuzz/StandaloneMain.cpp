// Runs a libFuzzer target without libFuzzer (any compiler): each input file named on
// the command line (folders: every file in them), then QUILTOR_FUZZ_RUNS variants made
// by mutating and splicing those inputs, from a fixed seed so that a failure repeats.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QList>
#include <cstdint>
#include <cstdio>
#include <random>

// The target linked in from the fuzz file beside this one; this runner supplies the main around
// it, so no libFuzzer is needed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The target's return value is ignored, as libFuzzer does with a zero return.
void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// Pieces of markup worth inserting: they open the paths a random byte rarely finds.
const char *const kTokens[] = {
    "<", ">", "/>", "</", "\"", "=", "&amp;", "&#65;", "&bogus;", "<![CDATA[1]]>", "<!--c-->", "<?pi x?>",
    "<?xml version=\"1.0\"?>", "<!DOCTYPE d>", " ", "\n", "\f", "0", "1", "2", "-1", "65536", "99999999999",
    "<row/>", "<row DATA_TYPE=\"1\" TCP_ADDRESS=\"7\" RTU_ADD_DEV=\"2\" RTU_ADDRESS=\"9\" N_POINT=\"4\"/>",
    "General_Parameter", "Device_Select", "<Device_Select>1</Device_Select>", "<BAUD>3</BAUD>", "text",
    "FunNum=\"16\"", "Enabled=\"N\"", "<x><y/></x>", "xmlns:a=\"u\"", "a:b",
};

// Works on its own copy of s and applies 1 to 4 random steps, each at a position from 0 up to and
// including the size.
QByteArray mutate(QByteArray s, const QList<QByteArray> &inputs, std::mt19937 &rng)
{
    // Gives 0 for n of 0 or less, so an empty s still gets a position (0) and an empty input list
    // is never indexed past its start.
    auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
    const int steps = 1 + pick(4);
    for (int i = 0; i < steps; ++i) {
        const int at = pick(int(s.size()) + 1);
        // Six kinds of step: overwrite a byte, insert a token, remove 1-16 bytes, copy a slice of
        // up to 63 bytes, splice in the tail of another input, or repeat the first row tag.
        switch (pick(6)) {
        case 0:
            // The position may equal the size, so it is clamped to the last byte, and an empty s
            // has no byte to change.
            if (!s.isEmpty())
                s[qMin(at, int(s.size()) - 1)] = char(rng());
            break;
        case 1:
            s.insert(at, kTokens[pick(int(std::size(kTokens)))]);
            break;
        case 2:
            s.remove(at, 1 + pick(16));
            break;
        case 3: {
            const int len = pick(64);
            s.insert(at, s.mid(pick(int(s.size())), len));
            break;
        }
        case 4: {
            // The inputs list is never empty here, because main adds an empty input when it read
            // none.
            const QByteArray &other = inputs.at(pick(int(inputs.size())));
            s = s.left(at) + other.mid(pick(int(other.size())));
            break;
        }
        default: {
            // Many rows: the table limit and the row reads.
            const int idx = int(s.indexOf("<row"));
            // If no '>' follows the tag, end is -1 and the check below skips the step.
            const int end = idx < 0 ? -1 : int(s.indexOf('>', idx));
            if (end > idx)
                s.insert(end + 1, s.mid(idx, end + 1 - idx).repeated(1 + pick(2100)));
            break;
        }
        }
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QList<QByteArray> inputs;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else {
            files << path;
        }
        for (const QString &f : files) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                inputs << file.readAll();
        }
    }
    // With no readable file, one empty input keeps the picks and splices below working.
    if (inputs.isEmpty())
        inputs << QByteArray();
    // Every input runs once, unchanged, before any variant.
    for (const QByteArray &input : inputs)
        run(input);
    // An unset or non-numeric variable reads as 0, so the runner then tries only the given inputs.
    const qint64 runs = qEnvironmentVariableIntValue("QUILTOR_FUZZ_RUNS");
    // The same seed and the same files, in the same order, give the same variants.
    std::mt19937 rng(quint32(qEnvironmentVariableIntValue("QUILTOR_FUZZ_SEED")));
    for (qint64 n = 0; n < runs; ++n)
        run(mutate(inputs.at(int(rng() % unsigned(inputs.size()))), inputs, rng));
    fprintf(stderr, "%lld inputs and %lld variants run\n", qlonglong(inputs.size()), qlonglong(runs));
    return 0;
}
