// French texts and their English entries, in table order.

#include <QtGlobal>

struct TranslationPair
{
    const char16_t *french;
    const char16_t *english;
};

extern const TranslationPair translationPairs[] = {
    {u"Bonjour", u"Good morning"},
};

extern const qsizetype translationPairCount = sizeof(translationPairs) / sizeof(translationPairs[0]);
