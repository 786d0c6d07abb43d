-- Changes the display choices 20 times (each is stored in the selected profile and saved).
local p = ProfileSystem()
local id = p:CreateNewProfile()
p:SetSelectedProfileId(id)
for k = 1, 20 do GUISystem():SetScreenSettings(32, 800, 600, 1, k % 2) end
GameStateSystem():RunScript('Scripts/Finish.lua')
