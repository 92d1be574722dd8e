#pragma once

// The end of a session, the one way every logout takes: the remembered login leaves the
// keychain (and with it the system timer that would start the app for it, and the
// setting that would log it in at the next start), and everything of the session in
// memory goes: the token and its account, the e-mail, the password and the login answer.
// From then on nothing goes out as that account: an upload waiting for it waits for its
// next login, a silent re-login under way is dropped, and a request waiting to be
// repeated after a 419 fails. The catalogue, the order files and the stored session files
// stay, as the offline start and the next login of any account find them.
//
// Main thread only. Nothing here waits for the keychain.
void endSession();
