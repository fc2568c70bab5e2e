#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickWindow;

// Gives its window one of two sizes. Compact (splash, launch view, onboarding): a fixed
// 420 × 530 window centred on the screen. Otherwise the main window's frame saved under
// "OrbelMainWindow" (or 92 % of the screen, at most 1440 × 900, centred), resizable down to
// 1100 × 680, and saved again whenever it moves or resizes. A switch that resizes the window hides
// it and fades it back in over 0.3 s; the first compact layout after launch shows at once.
class WindowSizer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)

public:
    static constexpr QSize compactSize{420, 530};
    static constexpr QSize mainMinimum{1100, 680};
    static inline const QString frameKey = QStringLiteral("OrbelMainWindow");

    explicit WindowSizer(QQuickItem *parent = nullptr);

    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // The main window's frame when none was saved: 92 % of the visible area, at most
    // 1440 × 900, centred on it.
    static QRect defaultMainFrame(const QRect &visible);
    static QRect centred(QSize size, const QRect &visible);

    static std::optional<QRect> savedFrame();
    static void saveFrame(const QRect &frame);

signals:
    void compactChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void update();
    void apply(bool compact, bool entering, bool leaving);
    void fadeIn();
    void scheduleSave();

    bool m_compact = true;
    bool m_appliedCompact = true;   // the mode the last update applied
    bool m_saving = false;          // the main frame is saved under its name
    QPointer<QQuickWindow> m_window;
    QTimer m_saveTimer;
};
