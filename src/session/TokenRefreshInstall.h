#pragma once

class AuthManager;
class NetworkManager;
class TokenRefresher;

// Makes `refresher`-style silent re-login the REST client's answer to a 401: the
// credentials come from `auth`, the login goes through the client's own login
// operation (marked, so its own 401 is told apart) and the new token becomes the
// client's access token. The refresher lives as long as the client.
TokenRefresher &installTokenRefresh(NetworkManager &client, AuthManager &auth);
