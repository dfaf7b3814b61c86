/*
 * Maps a captured exception to a status class and a message by rethrowing it and catching by type,
 * since an exception_ptr cannot be inspected directly.
 */
#include "backend/networking/network_response.h"

#include "backend/core/cancellation.h"
#include "backend/networking/network_errors.h"

namespace Tavrin::Networking {

NetworkResponseStatus ClassifyError(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
  if (!error) return NetworkResponseStatus::GeneralError;
  try {
    std::rethrow_exception(error);
  } catch (const HttpRequestError& e) {
    // UnsuccessfulStatusError derives from HttpRequestError and passes false for the connection
    // level, so it lands here as RequestError.
    return e.ConnectionLevel() ? NetworkResponseStatus::ConnectionError : NetworkResponseStatus::RequestError;
  } catch (const Core::OperationCancelledError&) {
    return NetworkResponseStatus::Cancelled;
  } catch (...) {
    return NetworkResponseStatus::GeneralError;
  }
}

std::string ErrorMessage(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace Tavrin::Networking
