/*
 * Returns the services to their starting state between runs. For design events and attribution,
 * null installs a fresh local service, and discarding the returned pointer destroys the previous
 * one on the spot.
 */
#include "platform/services/local_services.h"

#include "platform/services/ad_network.h"
#include "platform/services/analytics_collection.h"
#include "platform/services/attribution.h"
#include "platform/services/design_events.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/remote_config.h"

namespace engine::services {

void resetLocalServices() {
  analytics::resetAnalyticsCollection();
  (void)analytics::setPrimary(nullptr);
  (void)design_events::setService(nullptr);
  (void)attribution::setService(nullptr);
  (void)remote_config::setService(nullptr);
  (void)ads::setNetwork(nullptr);
}

}  // namespace engine::services
