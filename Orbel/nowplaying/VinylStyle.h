#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <variant>

class QJSEngine;
class QQmlEngine;

// One reel of a cassette: its centre and radius in cassette-image pixels.
struct VinylHub
{
    Q_GADGET
    QML_VALUE_TYPE(vinylHub)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double r MEMBER r)

public:
    double x = 0;
    double y = 0;
    double r = 0;

    friend bool operator==(const VinylHub &, const VinylHub &) = default;
};

// The drawing values of each kind of style (see VinylStyle).
struct VinylImage
{
    QString file;
    double width = 0, height = 0, x = 0, y = 0, r = 0, label = 0;
    // Outside its label the photograph looks the same at every angle (concentric grooves on a
    // plain material): turning, only the label shows it.
    bool plain = false;
    friend bool operator==(const VinylImage &, const VinylImage &) = default;
};

struct VinylArtwork
{
    friend bool operator==(const VinylArtwork &, const VinylArtwork &) = default;
};

struct VinylCassette
{
    QString file;
    double width = 0, height = 0, x = 0, y = 0, r = 0;
    QString gear;
    double gearW = 0, gearH = 0, gearX = 0, gearY = 0, gearR = 0;
    QList<VinylHub> hubs;
    friend bool operator==(const VinylCassette &, const VinylCassette &) = default;
};

// A record style of the turntable. Its id is what the "vinyl" setting stores and what the widget's
// snapshot carries; name and description are already translated. Equality covers every field,
// the drawing geometry included, so a copy translated into another language is another value.
//
// QML reads the geometry of the kind as flat properties: an image style's `file`, `width`,
// `height`, `x`, `y`, `r` (disc centre and radius in image pixels), `label` (label diameter ÷
// disc diameter), `plain` (whether only its label shows it turning) and `middle` (the diameter of
// what turns of a plain record ÷ disc diameter, 0 for any other); a cassette's `file`, `width`,
// `height`, `x`, `y` (the image point put at the centre), `r` (half the drawn square's side),
// `gear`, `gearW`, `gearH`, `gearX`, `gearY`, `gearR` and `hubs`. Properties that the kind lacks
// read 0 or "".
struct VinylStyle
{
    Q_GADGET
    QML_VALUE_TYPE(vinylStyle)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString kind READ kindName)   // "image", "artwork" or "cassette"
    Q_PROPERTY(QString file READ file)
    Q_PROPERTY(double width READ width)
    Q_PROPERTY(double height READ height)
    Q_PROPERTY(double x READ x)
    Q_PROPERTY(double y READ y)
    Q_PROPERTY(double r READ r)
    Q_PROPERTY(double label READ label)
    Q_PROPERTY(bool plain READ plain)
    Q_PROPERTY(double middle READ middle)
    Q_PROPERTY(QString gear READ gear)
    Q_PROPERTY(double gearW READ gearW)
    Q_PROPERTY(double gearH READ gearH)
    Q_PROPERTY(double gearX READ gearX)
    Q_PROPERTY(double gearY READ gearY)
    Q_PROPERTY(double gearR READ gearR)
    Q_PROPERTY(QVariantList hubs READ hubList)

public:
    using Image = VinylImage;
    using Artwork = VinylArtwork;
    using Cassette = VinylCassette;
    using Kind = std::variant<Image, Artwork, Cassette>;

    QString id;
    QString name;
    QString description;
    Kind kind;

    // The nine styles in catalogue order, names and descriptions translated at this call.
    static QList<VinylStyle> all();
    // The style stored under `id` ("gear" is read as "tape"); "classic" for any unknown id.
    static VinylStyle named(const QString &id);

    QString kindName() const;
    QString file() const;
    double width() const;
    double height() const;
    double x() const;
    double y() const;
    double r() const;
    double label() const;
    bool plain() const;
    // Of a plain record, what turns: the label and half the smooth ring that runs out round it
    // (0.06 of the radius wide), so that its edge lies where the still face looks the same.
    double middle() const;
    QString gear() const;
    double gearW() const;
    double gearH() const;
    double gearX() const;
    double gearY() const;
    double gearR() const;
    QVariantList hubList() const;

    friend bool operator==(const VinylStyle &, const VinylStyle &) = default;
};

size_t qHash(const VinylStyle &style, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(VinylStyle)
Q_DECLARE_METATYPE(VinylHub)

// The record-style catalogue as QML sees it, under the name `VinylStyle`:
//   VinylStyle.all              the nine styles (list of vinylStyle), translated anew when the
//                               language changes
//   VinylStyle.named(id)        the style for a stored id
//   VinylStyle.chosen           the style of the "vinyl" setting (default "classic"), following
//                               the setting and the language
//   VinylStyle.artworkPreview   the sample cover the previews show for the artwork style ("" when
//                               the resources lack it)
//   VinylStyle.image(file)      the URL of a style's image resource ("" when it is missing)
class VinylStyleCatalogue : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VinylStyle)
    QML_SINGLETON
    Q_PROPERTY(QVariantList all READ allList NOTIFY allChanged)
    Q_PROPERTY(VinylStyle chosen READ chosen NOTIFY chosenChanged)
    Q_PROPERTY(QUrl artworkPreview READ artworkPreview CONSTANT)

public:
    static VinylStyleCatalogue *create(QQmlEngine *, QJSEngine *);

    QVariantList allList() const;
    VinylStyle chosen() const;
    static QUrl artworkPreview();

    Q_INVOKABLE VinylStyle named(const QString &id) const { return VinylStyle::named(id); }
    Q_INVOKABLE static QUrl image(const QString &file);

signals:
    void allChanged();
    void chosenChanged();

private:
    explicit VinylStyleCatalogue(QObject *parent = nullptr);
};
