/*
 * Defines the shared monitor ring and its open flag, both declared in MonitorRing.h.
 */
#include "audio/MonitorRing.h"

MonitorRing outputMonitorRing;
// Starts false, so FeedOutputMonitor skips every write until a monitor opens.
std::atomic<bool> outputMonitorOpen{false};
