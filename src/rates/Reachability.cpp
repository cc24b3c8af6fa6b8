/*
 * Chooses the internet watcher, preferring network information whenever its create() returns one.
 */
#include "Reachability.h"

#include "InterfaceReachability.h"
#include "NetworkInformationReachability.h"

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    // An empty pointer from create() means no back-end loaded, so the interface watcher is used
    // instead.
    if (std::unique_ptr<Reachability> information = NetworkInformationReachability::create())
        return information;
    return std::make_unique<InterfaceReachability>();
}
