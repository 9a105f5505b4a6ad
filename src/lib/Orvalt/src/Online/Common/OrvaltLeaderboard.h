// The service's score tables: submits high scores, asks for a page of a
// ranking, for the ranking around the player and for the ranking among
// friends, and keeps the rows of the last ranking reply for the game to read
// by index. The game also sends its own leaderboard requests (kind "g")
// through SendByGet; their replies (612, 613, ...) reach the observer
// unparsed.
//
// kNoValue (-666666) marks "no value": the size, the player's position and
// score while no ranking is held, and the score of a missing row.
//
// A ranking reply is a row of fields, each ending with "|". A friends ranking
// (replies numbered 12 or 8888) and a general ranking (12) start with a
// header: "y" and the player's own entry (position, a field not read, the
// country when asked for, the score, the extra values), or "n". The rows
// follow: position, name, country (general ranking with countries only),
// score, extra values. The ranking around the player (13) has no header and
// no countries. The number of rows is what the "|" count leaves after the
// header, whole rows only, at most kMaxRows; names and countries are kept at
// their length, at most kMaxTextLength characters. Frame thread only.
#pragma once

#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"

#include <string>
#include <vector>

class OrvaltLeaderboard : public OrvaltWebComponent
{
public:
    static constexpr int kNoValue = -666666;
    static constexpr int kMaxRows = 1024;      // a ranking longer than this is cut
    static constexpr int kMaxTextLength = 255; // a longer name or country is cut

    // Takes the service from the server configuration; no ranking, extra count 0.
    OrvaltLeaderboard();
    ~OrvaltLeaderboard() override;

    // The requests: 1 when sent; 0 when refused (the observer has heard
    // OnRequestFailure(fid, -100), nothing sent): no user id, a request that
    // does not fit a GET.
    //
    // f|0|...|t|<t>|s|<score>| when l is negative, else f|0|...|l|<l>|t|<t>|s|<score>|.
    int sendHighScore(int score, int l, int t);
    // f|0|... followed by fields as they are: whole "key|value|" pairs (for
    // example from addScoreEntry); anything else is refused.
    int sendHighScore(const char* fields);
    // f|12|...|p|<p>|t|<t>|x|<x>|c|<0 or 1>| and l|<l>| when l is not
    // negative; the rows of its reply carry countries when withCountries.
    int sendRankGet(int l, int x, int p, int t, bool withCountries);
    // f|13|...|p|<p>|t|<t>| and l|<l>| when l is not negative.
    int sendRankGetAroundPlayer(int l, int p, int t);
    // f|12|...|p|<p>|t|<t>| and l|<l>| when l is not negative.
    int sendRankGetFriends(int l, int p, int t);
    // Appends l|<l>|t|<t>|sl|0|s|<score>| and, for i = 1 .. count,
    // l|<l>|t|<t>|sl|<i>|s|<values[i - 1]>| to text. 1; 0 (text unchanged)
    // when values is null while count is above 0.
    static int addScoreEntry(std::string& text, int score, int l, int t, const int* values, int count);
    // Drops the rows and the player's entry: size, position and score kNoValue.
    void clearLeaderboard();

    // The player's own entry of the last ranking (kNoValue, null when none).
    int getCurrentPlayerLeaderboardPosition() const { return m_nPlayerPosition; }
    int getCurrentPlayerLeaderboardScore() const { return m_nPlayerScore; }
    // extra count values, or null when the extra count is 0 or no entry is held.
    const int* getCurrentPlayerLeaderboardScoreData() const;
    const char* getCurrentPlayerLeaderboardCountry() const;
    // The rows held, or -1 when no ranking is.
    int getLeaderboardSize() const;
    // Row i (0 .. size - 1); outside it null, -1, kNoValue and null. The
    // country is null unless the rows carry countries, the extra values unless
    // the extra count is above 0.
    const char* getLeaderboardEntryPlayerName(int i) const;
    const char* getLeaderboardEntryPlayerCountry(int i) const;
    int getLeaderboardEntryPlayerPosition(int i) const;
    int getLeaderboardEntryPlayerScore(int i) const;
    const int* getLeaderboardEntryPlayerScoreData(int i) const;
    // Row i into the arguments (values only when the extra count is above 0,
    // valueCount the extra count): 1; 0 (nothing written) when i is not a row.
    int getLeaderboardEntry(int i, const char*& name, int& position, int& score, const int*& values,
                            int& valueCount) const;

    // The values after the score in every row and in the player's entry.
    int GetExtraCount() const { return m_nExtraCount; }
    // Set by sendRankGet with countries, cleared by the other ranking requests.
    bool IsWithCountries() const { return m_bWithCountries != 0; }

protected:
    void OnUpdateSuccess(int fid) override;

    // Values each row carries after its score: 0, and no operation here changes
    // it; a board that stores more per score sets it in its constructor.
    int m_nExtraCount = 0;

private:
    struct Row
    {
        std::string name;
        std::string country; // only when the rows carry countries
        int position = 0;
        int score = 0;
        std::vector<int> values; // extra count values
    };

    const Row* At(int i) const;
    int RankingRequest(int fid, int l, int p, int t);
    // Reads the ranking in the reply's rest (header: with "y" / "n" first).
    void ReadRanking(bool header, bool countries);
    void ReadHighScore();
    int ExtraCount() const { return m_nExtraCount > 0 ? m_nExtraCount : 0; }

    int m_nSize = kNoValue;            // rows held, kNoValue while no ranking is
    std::vector<Row> m_rows;           // size rows
    bool m_bRowsHaveCountries = false; // the rows held carry countries
    int m_nPlayerPosition = kNoValue;  // the player's own entry
    int m_nPlayerScore = kNoValue;
    std::vector<int> m_playerValues; // extra count values once an entry is held
    std::string m_playerCountry;
    bool m_bPlayerHasCountry = false;   // m_playerCountry was received
    unsigned char m_bWithCountries = 0; // the last ranking asked for countries
};
