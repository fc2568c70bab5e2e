#pragma once

class Service;

// Each outside service's routes, one file per service.
namespace Routes {
void media(Service &service);       // generated artwork and preview audio, on every port
void backend(Service &service);     // our backend: all of the four below
void backendCatalogue(Service &service);  // explore, search, artist pages, track lists, playback helpers
void backendAccount(Service &service);    // device sign-in, linking, syncs, stats, playlist edits, erasure
void backendSite(Service &service);       // update feed, web site pages
void backendRoom(Service &service);       // the listening-room page and its test record
void hosted(Service &service);      // the hosted project: authentication and tables
void spotify(Service &service);     // the Spotify Web API's player paths
void deezer(Service &service);      // the Deezer API's artist paths
void lyrics(Service &service);      // the lyrics service
void appleMusic(Service &service);  // the catalogue our MusicKit layer reads
}
