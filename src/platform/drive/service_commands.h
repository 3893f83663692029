// The drive commands of the platform services: analytics, opened, haptics, apps set,
// review reply and config set.
//
//   engine::ServiceSet services{&analytics, &haptics, &links, &device, &review, &settings};
//   engine::add_service_commands(drive, services);
#pragma once

namespace engine {

class Drive;
class Analytics;
class Haptics;
class Links;
class DeviceProfile;
class ReviewFlow;
class Settings;

struct ServiceSet {
  Analytics* analytics = nullptr;
  Haptics* haptics = nullptr;
  Links* links = nullptr;
  DeviceProfile* device = nullptr;
  ReviewFlow* review = nullptr;
  Settings* settings = nullptr;
};

void add_service_commands(Drive& drive, const ServiceSet& services);

}  // namespace engine
