-- The "system" state: the loading screen shown while another state loads. Besides the
-- four stress sprites and the shared objects it draws, every loading frame makes 20 rounds of
-- the stress calls and of the object calls (side 1) while States/Play.lua makes its own (side 2).
GameStateSystem():RunScript('Loading/Hooks.lua')
GameStateSystem():RunScript('Scripts/StressCalls.lua')
GameStateSystem():RunScript('Scripts/ObjectCalls.lua')

for n = 1, 4 do local s = Sprite() s:SetName('Stress.Sprite.' .. n) s:Show() end
MakeObjects()
BindObjects(1)
Calls = 0

function Loading.Update()
  Caption:SetAsciiText('AB' .. (Calls % 10))
  for k = 1, 20 do
    Calls = Calls + 1
    Stress(1, Calls)
    Objects(1, Calls)
  end
end
