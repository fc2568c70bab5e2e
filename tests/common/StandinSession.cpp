#include "common/StandinSession.h"

#include "common/MemoryStorage.h"
#include "core/Config.h"
#include "core/HostedClient.h"

#include <QCoro/QCoroTask>

namespace {
QCoro::Task<bool> setSession(HostedClient &client, StandinUser user)
{
    // Exceptions end here as false, because QCoro::waitFor would hang on a task that throws.
    try {
        co_await client.setSession(user.accessToken, user.refreshToken);
        co_return true;
    } catch (...) {
        co_return false;
    }
}
} // namespace

bool signInToStandin(const Standin &standin, const StandinUser &user)
{
    Config::setDictionaryForTesting(standin.configDictionary());
    auto client = std::make_unique<HostedClient>(standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                 std::make_shared<MemoryStorage>());
    if (!QCoro::waitFor(setSession(*client, user)))
        return false;
    setHostedClientForTesting(std::move(client));
    return true;
}
