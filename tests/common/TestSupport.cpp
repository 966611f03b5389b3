#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer)
    : m_default(answer)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

BoxAnswerer::~BoxAnswerer() = default;

void BoxAnswerer::poll()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->isVisible() || box->property("quiltorAnswered").toBool())
            continue;
        box->setProperty("quiltorAnswered", true);
        texts << box->text();
        icons << box->icon();
        const QMessageBox::StandardButton answer = m_queue.isEmpty() ? m_default : m_queue.takeFirst();
        QAbstractButton *button = box->button(answer);
        if (!button)
            button = box->buttons().value(0);
        QPointer<QMessageBox> guard(box);
        QTimer::singleShot(0, box, [guard, button] {
            if (guard && button)
                button->click();
        });
    }
}

void onNextModal(const char *className, std::function<void(QWidget *)> action, int timeoutMs)
{
    auto *timer = new QTimer;
    const QByteArray wanted(className ? className : "");
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, wanted, action, elapsed, timeoutMs] {
        *elapsed += 10;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !qobject_cast<QMessageBox *>(modal) && modal->isVisible()
            && (wanted.isEmpty() || modal->inherits(wanted.constData()))) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

void saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUILTOR_SCREENSHOT_DIR");
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
