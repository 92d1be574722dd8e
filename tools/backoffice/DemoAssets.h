#pragma once

// What the sample back office serves beside the endpoint answers, so that a demo shows
// something on every screen: a picture for every image address of the sample catalogue
// (with the picture's name on it, drawn once per name and then served from memory or the
// user's cache folder), the typography files, a small PDF
// for every document and preview address, a plain page for every web address, and a
// customer search over a few sample customers.

#include "backofficepeer/BackofficePeer.h"

#include <QDir>

class QThreadPool;

#include <optional>

namespace DemoAssets {
// The answer for `request` when its path is one of the demo's file addresses
// ("/images/…", "/fonts/…", "/docs/…", "/videos/…", "/web/…"); nothing otherwise.
// `assets` is the folder holding the shipped files (fonts, customers.json).
std::optional<ScriptedAnswer> fileAnswer(const QDir &assets, const RecordedRequest &request);

// Draws on `pool`, ahead of their requests, the pictures that the home screen's refresh
// fetches (the catalogue's image list of download types 1 and 2) and that are not kept
// yet; how many it queued.
int drawPicturesAhead(const QByteArray &catalogue, QThreadPool &pool);

// The sample customers of `assets`/customers.json that match the search's fields
// ("orvo", "name", "zip", "municipio", "address_state_id", or the lookup's "id"):
// every given field must be contained, ignoring case and accents.
QByteArray customerSearchAnswer(const QDir &assets, const RecordedRequest &request);
}
