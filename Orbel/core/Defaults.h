#pragma once

// Typed settings store: a JSON object on disk, so a Boolean stays a Boolean and a text stays a
// text. The standard store lives under $XDG_CONFIG_HOME/Orbel/, an app-group store (shared with
// the widget) under $XDG_CONFIG_HOME/<suite>/. Files are written atomically with mode 0600, off
// the calling thread. Safe to use from any thread; `changed` is emitted in the thread that set.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DefaultsWriter;

class Defaults : public QObject
{
    Q_OBJECT

public:
    // A store backed by the given file (created at the first write).
    explicit Defaults(const QString &filePath, QObject *parent = nullptr);
    ~Defaults() override;

    static Defaults &standard();
    static Defaults &group(const QString &suite);

    // The stored value, or an undefined QJsonValue when the key is absent.
    QJsonValue value(const QString &key) const;
    void setValue(const QString &key, const QJsonValue &value);   // undefined or null removes
    void remove(const QString &key);
    bool contains(const QString &key) const;
    QStringList keys() const;

    // Typed reads: nothing when absent or of another type.
    std::optional<QString> string(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    // Bytes kept as base64 text (for stores of encoded data).
    std::optional<QByteArray> data(const QString &key) const;
    void setData(const QString &key, const QByteArray &bytes);

    QString filePath() const { return m_path; }

    // Re-reads the file (written by another process) and emits `changed` for every key that differs.
    void reload();
    // Waits until every pending write reached the disk.
    void flush();
    // Runs `done` in `context`'s thread once every change made so far is on disk (or its write
    // failed), without waiting here; dropped when `context` is destroyed first.
    void whenWritten(QObject *context, std::function<void()> done);

    // Runs on the writer's thread before each write of the file.
    void setBeforeWriteForTesting(std::function<void()> hook);

signals:
    void changed(const QString &key);
    // The writes asked for up to ticket `ticket` are done (see whenWritten).
    void writtenUpTo(quint64 ticket, QPrivateSignal);

private:
    void load();
    void scheduleWrite();

    QString m_path;
    mutable QMutex m_mutex;
    QJsonObject m_values;
    std::unique_ptr<DefaultsWriter> m_writer;
    quint64 m_tickets = 0;
};
