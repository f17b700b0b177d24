/*
 * Logs the advertising consent state as text; Install must run first, since it puts ConsentAgree
 * into the hook through which the platform calls it.
 */
#include "services/ads/GDPRAgreeAdvertisement.h"

#include <string>

#include "framework/platform/PlatformServices.h"
#include "runtime/Log.h"
#include "runtime/data/NumberFormat.h"

namespace Pallomir::GDPR::Promotion {

void GDPRAgreeAdvertisement::ConsentAgree(bool isAgreed) {
  rt::Log::Info(std::string("Pallomir.GDPR.Promotion.GDPRAgreeAdvertisement::GDPRAgree : ") + rt::data::BoolText(isAgreed));
}

void GDPRAgreeAdvertisement::Install() { PlatformServices::ConsentAgree = &ConsentAgree; }

}  // namespace Pallomir::GDPR::Promotion
