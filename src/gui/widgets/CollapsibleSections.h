#pragma once
// A vertical stack of collapsible sections in one scrolling column. Each section
// has a header with its caption and a chevron; clicking the header expands or
// collapses it. A disabled section shows its header but cannot be opened.

#include <QList>
#include <QScrollArea>
#include <QWidget>

class TCategoryPanelGroup;

class TCategoryPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TCategoryPanel(TCategoryPanelGroup *group);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    // Where the section's controls go; y counts from below the header.
    QWidget *content() const { return m_content; }

    // Height when expanded, header included.
    void setPanelHeight(int height);
    int panelHeight() const { return m_panelHeight; }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    void expand() { setCollapsed(false); }
    void collapse() { setCollapsed(true); }

    // The header's rectangle, in the section's coordinates.
    QRect headerRect() const;

signals:
    void collapsedChanged(bool collapsed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyHeight();
    TCategoryPanelGroup *m_group;
    QWidget *m_content;
    QString m_caption;
    int m_panelHeight = 0;
    bool m_collapsed = false;
};

class TCategoryPanelGroup : public QScrollArea
{
    Q_OBJECT
public:
    explicit TCategoryPanelGroup(QWidget *parent = nullptr);

    static constexpr int kHeaderHeight = 24;
    static constexpr int kLineStep = 8;  // pixels of one line-scroll step
    int headerHeight() const { return kHeaderHeight; }

    TCategoryPanel *addPanel(const QString &caption);
    const QList<TCategoryPanel *> &panels() const { return m_panels; }

    // Stacks the sections top to bottom in the order given and sets their tab order.
    void setPanelOrder(const QList<TCategoryPanel *> &order);

    // One vertical line-scroll step, up or down.
    void scrollLine(bool up);

    // Re-stacks the sections after a height or collapse change.
    void restack();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_column;
    QList<TCategoryPanel *> m_panels;
};
