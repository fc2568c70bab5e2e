#pragma once

class Service;

// Each outside service's routes, one file per service.
namespace Routes {
void media(Service &service);       // generated artwork and preview audio, on every port
void backend(Service &service);     // our backend, its update feed and listening-room page
void hosted(Service &service);      // the hosted project: authentication and tables
void spotify(Service &service);     // the Spotify Web API's player paths
void deezer(Service &service);      // the Deezer API's artist paths
void lyrics(Service &service);      // the lyrics service
void appleMusic(Service &service);  // the catalogue our MusicKit layer reads
}
