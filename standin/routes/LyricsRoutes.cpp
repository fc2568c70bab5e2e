#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

namespace Routes {

void lyrics(Service &service)
{
    (void)service;
}

} // namespace Routes
