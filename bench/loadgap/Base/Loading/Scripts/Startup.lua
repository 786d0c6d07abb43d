-- The one state "game", loaded on the loader thread: States/Play.lua is the case being measured.
Application():SetStartupScript('Scripts/GameAPI.lua')
local play = GameState()
play:SetName('game')
play:SetStartupScript('States/Play.lua')
Application():SetCurrentGameState('game')
